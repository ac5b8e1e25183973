#pragma once
#include <array>
#include <cstdint>

#include "shared/code_kind.h"

namespace zemu {

constexpr int IMAGE_FORMAT_MAX = 255;  // bytes of the /G4 text, without its zero
// Room for the /G4 text when UTF-8 output keeps its characters: five bytes
// in the work files for every byte it counts (codes/kept_char.h), and the zero.
constexpr int IMAGE_FORMAT_SIZE = 5 * IMAGE_FORMAT_MAX + 1;
constexpr int WORK_DIR_MAX = 261;      // bytes of the work-file directory, without its zero
constexpr int PATH_LIMIT = 260;        // the longest name the driver accepts or builds

// The settings of one run. Filled once by load_settings before the first
// file is touched and afterwards only read, except confirm_overwrite, which
// the answer "A" to the overwrite question switches off.
struct Options {
    int16_t strip_spaces = 1;        // /S
    int16_t html_only = 0;           // /M
    int16_t insert_title = 1;        // /T
    int16_t trim_lines = 1;          // /L
    int16_t strip_eof = 1;           // /E
    int16_t final_newline = 1;       // /F
    int16_t link_paths = 0;          // /U
    int16_t link_breaks = 0;         // /U (+2)
    int16_t link_external_only = 1;  // /U (+4)
    int16_t line_width = 79;         // /C, 1-255
    int16_t force_wrap = 0;          // /Q
    int16_t image_replace = 0;       // /G
    int16_t image_style = 1;         // /G, 0-3
    std::array<char, IMAGE_FORMAT_SIZE> image_format{"[\x89\xe6\x91\x9c(%s)]"};  // /G4
    int16_t table_delimiter = 0;     // /D, 0-2
    int16_t left_align_tables = 0;   // /A
    int16_t convert_input = 1;       // /I (0 after /Ip)
    int16_t input_code = CODE_AUTO;  // /I
    int16_t confirm_overwrite = 1;   // /O
    int16_t output_code = CODE_SJIS; // /K: the code of the text written, CODE_SJIS, CODE_EUC, CODE_JIS or CODE_UTF8
    int16_t crlf_line_ends = 1;      // /N: the line ends of the text are CR LF (0: LF alone)
    std::array<char, WORK_DIR_MAX + 1> work_dir{".\\"};  // TEMP, TMP
    int16_t work_dir_named = 0;      // 1 when TEMP or TMP gave work_dir (not the default)
};

extern Options options;

}  // namespace zemu
