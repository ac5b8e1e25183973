#pragma once
#include <cstdint>
#include <cstdio>

#include "shared/code_kind.h"

namespace zemu {

// The code of the user's terminal: every text for a person is written in
// it, and what the user types (names, switch texts) is read in it. The
// texts themselves are composed in Shift_JIS.
enum ConsoleCode : int16_t {
    CONSOLE_UTF8 = 0,  // every locale that names no other code, an unset one included
    CONSOLE_SJIS = 1,  // the texts' own bytes
    CONSOLE_EUC = 2,
};

// Chosen once at start, before any argument is read.
extern ConsoleCode console_code;

// The console code a locale value names by its codeset (the part after
// "." and before "@"), compared without regard to case, "-" and "_".
ConsoleCode console_code_of(const char* locale);

// From the first non-empty of LC_ALL, LC_CTYPE and LANG.
void choose_console_code();

// The console code as a code of the conversion tables: the output code the
// program's texts are converted to (and a terminal's converted text), and
// the input code of what the user types.
CodeKind console_code_kind();

// First and last place of the one-byte character c in a zero-terminated
// text, by the characters of the console code; nullptr when it is not
// there. In Shift_JIS a lead byte takes the byte after it along; in UTF-8
// and EUC-JP no byte of a two- or three-byte character is below 0x80, so
// every such byte is a character of its own.
const char* console_find(const char* text, char c);
const char* console_find_last(const char* text, char c);

// Writes one console text. The format's own text is Shift_JIS and reaches
// the stream in the console code; each %s argument (a name or a text as
// the user gave it, or a fixed ASCII label) is written as it stands, %-Ns
// padded with blanks to N bytes; %c writes one byte and %% a "%". False
// when the stream refused the bytes.
bool console_print(FILE* to, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reads keys without echo until one of the accepted ones comes; ignores
// every other key. Ends the run when no terminal can answer.
int wait_for_key(const char* accepted);

// Under /W1 a question that no terminal can answer is not put: the file
// it is about (by its output name) is skipped, on a line that says why.
// True when it was; never for a job without an output name.
bool skip_unanswerable(const char* output_name);

void print_banner();

// Ends the run with the status, after what standard output holds has gone out.
[[noreturn]] void finish(int status);

}  // namespace zemu
