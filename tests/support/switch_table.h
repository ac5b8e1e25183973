#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_zemu.h"

namespace zemu::test {

// A switch table is a list of rows, each with the environment (env,
// "NAME=value" entries) and the arguments (args, after the program name)
// that a run starts from, and whatever the row expects.

// How a row is named when it fails: its environment, then its arguments.
inline std::string shown_switches(const std::vector<std::string>& env, const std::vector<std::string>& args) {
    std::string shown;
    for (const auto& e : env) shown += e + " ";
    for (const auto& a : args) shown += a + " ";
    return shown;
}

// Runs check on every row, each under a trace naming its switches, so a
// failing expectation says which row it was.
template <typename Row, typename Check>
void run_switch_table(const std::vector<Row>& rows, Check check) {
    for (const Row& row : rows) {
        SCOPED_TRACE(shown_switches(row.env, row.args));
        check(row);
    }
}

// A run of the program with the row's switches: its entries after the
// run's own environment, its arguments in place of the run's.
template <typename Row>
RunSpec with_switches(RunSpec run, const Row& row) {
    run.env.insert(run.env.end(), row.env.begin(), row.env.end());
    run.args = row.args;
    return run;
}

}  // namespace zemu::test
