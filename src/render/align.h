#pragma once
#include <array>
#include <cstdint>

namespace zemu::render {

// Pass 3: the marked lines of work file 2 into the text on the output, in
// the output code (/K) with the line ends of /N.
void align_lines();

// How the tables of the document came out under /R1 /D0, for the tools
// that count them: pass 3 fills it, nothing in the program reads it.
struct TableRecord {
    char verdict;       // GRID_CANDIDATE for a grid, else the cause (state.h)
    int32_t line;       // the output lines written before the table's first row
    int32_t text_lines; // a grid: the lines with text it wrote; -1 for rows kept
};
struct TableReport {
    int32_t grids = 0;                     // tables laid out as a grid
    std::array<int32_t, 128> fell_back{};  // tables that kept their rows, by the cause's letter
    // Tables whose rows kept no line of their own (a tag took back each
    // row's line before anything was written on it), counted by pass 2,
    // by the cause's letter; GRID_CANDIDATE for those with nothing in
    // their rows. They have no record below.
    std::array<int32_t, 128> rowless{};
    std::array<TableRecord, 1024> tables{};  // the first tables, in the order of the document
    int32_t recorded = 0;                  // entries of tables in use
    int32_t lines = 0;                     // line ends written so far
};
extern TableReport table_report;

}  // namespace zemu::render
