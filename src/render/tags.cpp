#include "render/tags.h"

namespace zemu::render {

void handle_tag(char*) {}

}  // namespace zemu::render
