#pragma once
#include "driver/arguments.h"
#include "shared/options.h"

namespace zemu {

// Applies ZEMU, TEMP and TMP from the environment (in its stored order),
// then every option string among the arguments. Ends the program itself
// for /H or --help (the help text on standard output, status 0) and for a
// refused value (its line "error : bad switch -> ..." and the help text on
// standard error, status 1).
void load_settings(const Arguments& args, char** envp);

// Whether the banner is written: what the last /B of ZEMU and the
// arguments, taken in their order, says, also of switches that stand
// after one that ends the run (/H /B0 writes none).
bool banner_wanted(const Arguments& args, char** envp);

// The /G4 text converted again, for the output code as it now stands: a
// terminal that gets its own code, chosen after the switches, may be one
// that keeps every character.
void retake_image_format();

// How reading switches ended: every switch applied, the help switch met,
// or a value refused. The readers below stop at the first HELP or REFUSED
// and leave ending the program to load_settings.
enum class SwitchOutcome { APPLIED, HELP, REFUSED };
SwitchOutcome apply_switches(const char* text);
SwitchOutcome apply_settings(const Arguments& args, char** envp);

}  // namespace zemu
