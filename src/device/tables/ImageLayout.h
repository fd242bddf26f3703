#pragma once

#include "device/tables/TableTypes.h"

#include <cstddef>

namespace qvr_tq::Vire
{

/** Data bytes of a patch image (the body of a 527-byte patch dump). */
constexpr int patch_image_size = 510;
/** Data bytes of a multi image (the body of a 1039-byte multi dump). */
constexpr int multi_image_size = 1022;
/** Characters of the patch and multi name fields. */
constexpr int name_field_length = 16;
/** Offset of the multi name in the multi image. */
constexpr int multi_name_offset = 395;

/** When a range of patch-image bytes is assigned to no record. */
enum class UnusedWhen : std::uint8_t
{
    always,
    vire_mode,   ///< the Zurezu-only bytes
    without_os21 ///< the delay type and output bytes when the feature flag "os_2.1" is off
};

struct UnusedBytes
{
    UnusedWhen when;
    int first;
    int last;
};

/** The bytes of the patch image that no record uses. */
extern const UnusedBytes unused_patch_bytes[];
extern const std::size_t unused_patch_bytes_size;

/** Bytes of the multi image that no record uses, besides each part's unused patch bytes: the two bytes
    between the parts and the bytes of the part-0-only records. */
struct MultiGap
{
    int first;
    int last;
};
extern const MultiGap multi_gap_bytes[];
extern const std::size_t multi_gap_bytes_size;

/** A fixed byte that the codec writes into every outgoing image; no record owns it. */
struct FixedByte
{
    int offset;
    int value;
};

/** In Zurezu mode every outgoing patch image carries these bytes (inside the unused tail 392-509). */
extern const FixedByte zurezu_fixed_patch_bytes[];
extern const std::size_t zurezu_fixed_patch_bytes_size;

/** The multi's own records and /synth/menu: built once, in the part-1 pass of Zurezu mode, with no path
    prefix (the multi name by add_multi_name before all other records). Offsets are multi-image offsets. */
extern const Table<1> multi_table;
/** The multi records the main builder adds at the end of its part-1 pass. */
extern const MemberOrder multi_build_order;

/** The number of records the builders add (without the remote and D-Ozara records of the base table). */
struct RecordCount
{
    Mode mode;
    int part;
    int records;
    int with_offset;
};
extern const RecordCount record_counts[];
extern const std::size_t record_counts_size;
/** Without the feature flag "os_2.1" each part has this many records fewer. */
constexpr int os21_records_per_part = 2;

} // namespace qvr_tq::Vire
