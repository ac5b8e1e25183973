/*
 * Gives the job's four shared streams their one definition.
 */
#include "shared/streams.h"

#include "platform/stream.h"

namespace zemu {

platform::Stream input_stream;
platform::Stream output_stream;
platform::Stream work_file1;
platform::Stream work_file2;

}  // namespace zemu
