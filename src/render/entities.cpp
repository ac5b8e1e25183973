#include "render/entities.h"

namespace zemu::render {

int decode_entity(const char*) { return 0; }

}  // namespace zemu::render
