#pragma once

namespace zemu {

namespace platform {
struct Stream;  // the buffered byte stream of the platform layer
}

// --- Supplied by the program -----------------------------------------------
// Defined in a layer above; tools/check_layers.sh lets nothing else of this
// layer be defined outside its folder.
//
// The four streams of the job under way. The conversion job opens and
// closes them; the passes reach them directly. They are defined by the
// driver; a user includes the stream's own header to work on them.
extern platform::Stream input_stream;
extern platform::Stream output_stream;
extern platform::Stream work_file1;
extern platform::Stream work_file2;
// --- end of what the program supplies ---------------------------------------

}  // namespace zemu
