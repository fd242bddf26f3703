#pragma once

#include "device/tables/Records.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tq_test
{

/** One line of a fixture CSV file, by column name. */
using CsvRow = std::map<std::string, std::string>;

/** Reads tests/device/data/<name> (header line, comma separated, double-quoted fields allowed). */
std::vector<CsvRow> read_fixture(const std::string& name);

/** True when a fixture row with "modes" (both, vire, zurezu) and "os21" (0, 1) exists in the build. */
bool fixture_row_applies(const CsvRow& row, qvr_tq::Vire::Mode mode, bool os21);

/** The fixture's name of a mode ("vire", "zurezu"). */
const char* mode_key(qvr_tq::Vire::Mode mode);

/** "-", "cc:n", "ccpair:n" or "nrpn:msb:lsb", as the fixture writes MIDI numbers. */
std::string midi_text(const qvr_tq::Vire::Midi& midi);

/** The fixture's word for a control ("rotary", "plain_slider", "text", ...). */
std::string control_text(qvr_tq::Vire::Ctl ctl);

/** The layout tokens of a control as the fixture writes them ("cols=4", "width=60", "flags=ab", ...). */
std::set<std::string> layout_tokens(const qvr_tq::Vire::Control& control);

/** Splits at `sep`, dropping empty pieces. */
std::set<std::string> split_set(const std::string& text, char sep);
std::vector<std::string> split_list(const std::string& text, char sep);

/** The fixture's flag words of a record (long= and short= names included). */
std::set<std::string> flag_words(const qvr_tq::Vire::Record& record);

/** The names a fixture "list" cell stands for: literal names and "@key" references to lists.csv. */
std::vector<std::string> fixture_list_names(const std::string& cell);

/** A fixture text with "\n" written as backslash and n. */
std::string unescape(const std::string& text);

/** The records of one pass of a build, by path. */
std::map<std::string, qvr_tq::Vire::Record> by_path(const std::vector<qvr_tq::Vire::Record>& records,
                                                    int pass);

} // namespace tq_test
