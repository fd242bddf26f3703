#pragma once

#include "device/tables/Sections.h"
#include "device/tables/TableTypes.h"

#include <string>
#include <vector>

namespace qvr_tq::Vire
{

/** One parameter record of a built table, expanded from the row tables for one part: everything the
    table builder hands to the record's setters, in the order the builders add the records. */
struct Record
{
    std::string path; ///< full path in the row tables' form ("/t1/fx/chorus/type", "/osc1/shape_amount")
    std::string builder_path; ///< the path the builder constructs the record from ("/oscs-osc1/wave")
    std::string prefix;    ///< path prefix of the builder defaults ("", "t1", "t2", "fx", "t1/fx", "t2/fx")
    BuildStep builder;     ///< the builder that adds the record
    int pass = 0;          ///< the part whose record count includes the record (0, 1, 2)
    int part = 0;          ///< MIDI part (port channel slot)
    int device = 1;        ///< 1 = the patch image, 2 = the multi image
    int section = -1;      ///< `inherited`: the builder sets none
    int page = 0;          ///< `inherited`: the builder sets none
    bool own_page = false; ///< the record's own page and page flag override the section's page
    bool page_flag = false;
    int type = 1; ///< 1 plain, 6 name, 10 two bytes, 19 text
    Midi midi = no_midi;
    Bytes bytes = no_byte; ///< image bytes, part 2's 512 included; no_byte when outside the image
    Range range{0, 127};
    Range sent = same_sent;
    int default_value = 0;
    const char* default_text = nullptr;
    Control control;
    int host = -1; ///< the record's own fixed host index
    const char* display = nullptr;
    const char* label = nullptr;
    int label_width = -1;
    std::string long_name; ///< set for the modulation slot records
    const char* short_name = nullptr;
    Flags flags = 0;

    /** The group of the record: part x 100 + section, -1 while the section is inherited. */
    int group() const { return section == inherited ? -1 : pass * 100 + section; }
    /** Whether the record has bytes in its image. */
    bool in_image() const { return bytes.count > 0; }
};

/** Every record the builders of `mode` add, in build order; `os21` is the feature flag "os_2.1". The
    remote and D-Ozara records of the base table are not included. */
std::vector<Record> build_records(Mode mode, bool os21);

/** The records of one part pass (0, 1 or 2) of `records`, in order. */
std::vector<Record> records_of_pass(const std::vector<Record>& records, int pass);

} // namespace qvr_tq::Vire
