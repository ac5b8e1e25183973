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
constexpr int LINE_WIDTH_MAX = 255;    // the widest /C

// Which text stands for an image under /G1 to /G4.
enum class ImageStyle : int16_t {
    ENGLISH = 0,      // /G1: "[Image]"
    JAPANESE = 1,     // /G2: the Japanese word for image, in brackets
    ALT_TEXT = 2,     // /G3: the alternative text in brackets
    USER_FORMAT = 3,  // /G4: image_format
};

// What goes between the cells of a table row.
enum class TableDelimiter : int16_t {
    BLANK = 0,  // /D0
    COMMA = 1,  // /D1
    TAB = 2,    // /D2
};

// The settings of one run. Filled once by load_settings before the first
// file is touched and afterwards only read, except confirm_overwrite, which
// the answer "A" to the overwrite question switches off.
struct Options {
    bool strip_spaces = true;        // /S
    bool html_only = false;          // /M
    bool insert_title = true;        // /T
    bool trim_lines = true;          // /L
    bool strip_eof = true;           // /E
    bool final_newline = true;       // /F
    bool link_paths = false;         // /U
    bool link_breaks = false;        // /U (+2)
    bool link_external_only = true;  // /U (+4)
    int16_t line_width = 79;         // /C, 1-255
    bool force_wrap = false;         // /Q
    bool image_replace = false;      // /G
    ImageStyle image_style = ImageStyle::JAPANESE;  // /G
    std::array<char, IMAGE_FORMAT_SIZE> image_format{"[\x89\xe6\x91\x9c(%s)]"};  // /G4
    TableDelimiter table_delimiter = TableDelimiter::BLANK;  // /D
    bool left_align_tables = false;  // /A
    bool convert_input = true;       // /I (false after /Ip)
    CodeKind input_code = CODE_AUTO; // /I: CODE_AUTO or a code the user can name
    bool confirm_overwrite = true;   // /O
    CodeKind output_code = CODE_SJIS;  // /K: the code of the text written, CODE_SJIS, CODE_EUC, CODE_JIS or CODE_UTF8
    bool output_code_named = false;  // a /K switch gave output_code (a terminal otherwise gets its own code)
    bool crlf_line_ends = true;      // /N: the line ends of the text are CR LF (false: LF alone)
    bool readable_layout = false;    // /R: items on their bullet's line, nested definition lists, word wrap, Japanese line breaks
    bool write_files = false;        // /W: file mode writes the .txt files whatever standard output is, and one file's failure ends only its job
    bool show_progress = true;       // /B: the banner, the status lines, the "converted" lines and the closing line are written
    std::array<char, WORK_DIR_MAX + 1> work_dir{".\\"};  // TEMP, TMP
    bool work_dir_named = false;     // TEMP or TMP gave work_dir (not the default)

    bool operator==(const Options&) const = default;
};

// --- Supplied by the program -----------------------------------------------
// Defined in a layer above; tools/check_layers.sh lets nothing else of this
// layer be defined outside its folder.
//
// The settings of the run, defined beside the switch reader that fills them.
extern Options options;
// --- end of what the program supplies ---------------------------------------

}  // namespace zemu
