/*
 * Holds the option values and passes each argument in which sjis_find finds a "/" on to the switch
 * parser.
 */
#include "driver/options.h"

#include "codes/sjis.h"

namespace zemu {

Options options;

bool has_switch_char(const char* text) { return sjis_find(text, '/') != nullptr; }

void parse_switches(const char*) {}

void load_settings(int argc, char** argv, char**) {
    for (int i = 1; i < argc; ++i)
        if (has_switch_char(argv[i])) parse_switches(argv[i]);
}

void print_usage() {}

}  // namespace zemu
