#pragma once
#include "shared/options.h"

namespace zemu {

// Applies ZEMU, TEMP and TMP from the environment (in its stored order),
// then every argument that holds "/". Ends the program itself for /H
// (status 0) and for a refused value (status 1), after the help text.
void load_settings(int argc, char** argv, char** envp);

// How reading switches ended: every switch applied, the help switch met,
// or a value refused. The readers below stop at the first HELP or REFUSED
// and leave ending the program to load_settings.
enum class SwitchOutcome { APPLIED, HELP, REFUSED };
SwitchOutcome apply_switches(const char* text);
SwitchOutcome apply_settings(int argc, char** argv, char** envp);

// The help text, on standard output.
void print_usage();

// True when the text holds "/" as a character of its own, searching by
// Shift_JIS characters so that a second byte is never taken for it.
bool has_switch_char(const char* text);

}  // namespace zemu
