#pragma once

namespace zemu::render {

// Pass 2: work file 1 (Shift_JIS HTML) into marked lines in work file 2.
void render_html();

}  // namespace zemu::render
