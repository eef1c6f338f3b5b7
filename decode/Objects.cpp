/*
 * Answers lookups against fixed tables of object types, group names, flag bit names and
 * device-attribute names. FindObjectType maps a group and variation to an ObjectType row, and
 * ObjectSize turns that row's flags, value kind, stamp kind and extra octets into a fixed octet
 * count for one object. FlagName names single bits of a flags octet using the flag set a row
 * carries. The octet-string groups have no rows and are sized by OctetStringSize from the
 * variation instead. The type and name lookups are linear scans over constexpr arrays, so they
 * need no setup and no order of calls.
 */
#include "decode/Objects.h"

namespace qdec {

namespace {

using enum Value;
// Short alias for table rows whose objects carry no flags octet; ObjectSize adds that octet only
// when a row's flags differ from Flags::None.
constexpr Flags kNoFlags = Flags::None;

// Columns are group, variation, display name, the flag set of the leading flags octet, the value
// kind, the time-stamp kind and nExtra, which is a count of further octets that ObjectSize adds
// after value and stamp. FindObjectType returns the first row that matches both numbers, so a new
// row repeating an existing pair would never be found. Group 0 and groups 110 to 113 have no rows
// here, so FindObjectType gives nullptr for them. Raw rows take their whole size from nExtra, and
// Free rows have no fixed size at all.
constexpr ObjectType kTypes[] = {
    {1, 1, "Binary Input - Packed Format", kNoFlags, Bit, Stamp::None, 0},
    {1, 2, "Binary Input - With Flags", Flags::Binary, State, Stamp::None, 0},
    {2, 1, "Binary Input Event - Without Time", Flags::Binary, State, Stamp::None, 0},
    {2, 2, "Binary Input Event - With Absolute Time", Flags::Binary, State, Stamp::Absolute, 0},
    {2, 3, "Binary Input Event - With Relative Time", Flags::Binary, State, Stamp::Relative, 0},
    {3, 1, "Double-bit Input - Packed Format", kNoFlags, DoubleBit, Stamp::None, 0},
    {3, 2, "Double-bit Input - With Flags", Flags::DoubleBit, DoubleState, Stamp::None, 0},
    {4, 1, "Double-bit Input Event - Without Time", Flags::DoubleBit, DoubleState, Stamp::None, 0},
    {4, 2, "Double-bit Input Event - With Absolute Time", Flags::DoubleBit, DoubleState, Stamp::Absolute, 0},
    {4, 3, "Double-bit Input Event - With Relative Time", Flags::DoubleBit, DoubleState, Stamp::Relative, 0},
    {10, 1, "Binary Output - Packed Format", kNoFlags, Bit, Stamp::None, 0},
    {10, 2, "Binary Output Status - With Flags", Flags::BinaryOutput, State, Stamp::None, 0},
    {11, 1, "Binary Output Event - Status", Flags::BinaryOutput, State, Stamp::None, 0},
    {11, 2, "Binary Output Event - Status With Time", Flags::BinaryOutput, State, Stamp::Absolute, 0},
    {12, 1, "Control Relay Output Block", kNoFlags, Crob, Stamp::None, 0},
    {12, 2, "Pattern Control Block", kNoFlags, Crob, Stamp::None, 0},
    {12, 3, "Pattern Mask", kNoFlags, Bit, Stamp::None, 0},
    {13, 1, "Binary Output Command Event - Command Status", kNoFlags, Command, Stamp::None, 0},
    {13, 2, "Binary Output Command Event - Command Status With Time", kNoFlags, Command, Stamp::Absolute, 0},
    {20, 1, "Counter - 32-bit With Flag", Flags::Counter, U32, Stamp::None, 0},
    {20, 2, "Counter - 16-bit With Flag", Flags::Counter, U16, Stamp::None, 0},
    {20, 3, "Counter - 32-bit Delta With Flag", Flags::Counter, U32, Stamp::None, 0},
    {20, 4, "Counter - 16-bit Delta With Flag", Flags::Counter, U16, Stamp::None, 0},
    {20, 5, "Counter - 32-bit Without Flag", kNoFlags, U32, Stamp::None, 0},
    {20, 6, "Counter - 16-bit Without Flag", kNoFlags, U16, Stamp::None, 0},
    {20, 7, "Counter - 32-bit Delta Without Flag", kNoFlags, U32, Stamp::None, 0},
    {20, 8, "Counter - 16-bit Delta Without Flag", kNoFlags, U16, Stamp::None, 0},
    {21, 1, "Frozen Counter - 32-bit With Flag", Flags::Counter, U32, Stamp::None, 0},
    {21, 2, "Frozen Counter - 16-bit With Flag", Flags::Counter, U16, Stamp::None, 0},
    {21, 3, "Frozen Counter - 32-bit Frozen Delta With Flag", Flags::Counter, U32, Stamp::None, 0},
    {21, 4, "Frozen Counter - 16-bit Frozen Delta With Flag", Flags::Counter, U16, Stamp::None, 0},
    {21, 5, "Frozen Counter - 32-bit With Flag and Time", Flags::Counter, U32, Stamp::Absolute, 0},
    {21, 6, "Frozen Counter - 16-bit With Flag and Time", Flags::Counter, U16, Stamp::Absolute, 0},
    {21, 7, "Frozen Counter - 32-bit Frozen Delta With Flag and Time", Flags::Counter, U32, Stamp::Absolute, 0},
    {21, 8, "Frozen Counter - 16-bit Frozen Delta With Flag and Time", Flags::Counter, U16, Stamp::Absolute, 0},
    {21, 9, "Frozen Counter - 32-bit Without Flag", kNoFlags, U32, Stamp::None, 0},
    {21, 10, "Frozen Counter - 16-bit Without Flag", kNoFlags, U16, Stamp::None, 0},
    {21, 11, "Frozen Counter - 32-bit Frozen Delta Without Flag", kNoFlags, U32, Stamp::None, 0},
    {21, 12, "Frozen Counter - 16-bit Frozen Delta Without Flag", kNoFlags, U16, Stamp::None, 0},
    {22, 1, "Counter Event - 32-bit With Flag", Flags::Counter, U32, Stamp::None, 0},
    {22, 2, "Counter Event - 16-bit With Flag", Flags::Counter, U16, Stamp::None, 0},
    {22, 3, "Counter Event - 32-bit Delta With Flag", Flags::Counter, U32, Stamp::None, 0},
    {22, 4, "Counter Event - 16-bit Delta With Flag", Flags::Counter, U16, Stamp::None, 0},
    {22, 5, "Counter Event - 32-bit With Flag and Time", Flags::Counter, U32, Stamp::Absolute, 0},
    {22, 6, "Counter Event - 16-bit With Flag and Time", Flags::Counter, U16, Stamp::Absolute, 0},
    {22, 7, "Counter Event - 32-bit Delta With Flag and Time", Flags::Counter, U32, Stamp::Absolute, 0},
    {22, 8, "Counter Event - 16-bit Delta With Flag and Time", Flags::Counter, U16, Stamp::Absolute, 0},
    {23, 1, "Frozen Counter Event - 32-bit With Flag", Flags::Counter, U32, Stamp::None, 0},
    {23, 2, "Frozen Counter Event - 16-bit With Flag", Flags::Counter, U16, Stamp::None, 0},
    {23, 3, "Frozen Counter Event - 32-bit Delta With Flag", Flags::Counter, U32, Stamp::None, 0},
    {23, 4, "Frozen Counter Event - 16-bit Delta With Flag", Flags::Counter, U16, Stamp::None, 0},
    {23, 5, "Frozen Counter Event - 32-bit With Flag and Time", Flags::Counter, U32, Stamp::Absolute, 0},
    {23, 6, "Frozen Counter Event - 16-bit With Flag and Time", Flags::Counter, U16, Stamp::Absolute, 0},
    {23, 7, "Frozen Counter Event - 32-bit Delta With Flag and Time", Flags::Counter, U32, Stamp::Absolute, 0},
    {23, 8, "Frozen Counter Event - 16-bit Delta With Flag and Time", Flags::Counter, U16, Stamp::Absolute, 0},
    {30, 1, "Analog Input - 32-bit With Flag", Flags::Analog, I32, Stamp::None, 0},
    {30, 2, "Analog Input - 16-bit With Flag", Flags::Analog, I16, Stamp::None, 0},
    {30, 3, "Analog Input - 32-bit Without Flag", kNoFlags, I32, Stamp::None, 0},
    {30, 4, "Analog Input - 16-bit Without Flag", kNoFlags, I16, Stamp::None, 0},
    {30, 5, "Analog Input - Single-precision With Flag", Flags::Analog, Float, Stamp::None, 0},
    {30, 6, "Analog Input - Double-precision With Flag", Flags::Analog, Double, Stamp::None, 0},
    {31, 1, "Frozen Analog Input - 32-bit With Flag", Flags::Analog, I32, Stamp::None, 0},
    {31, 2, "Frozen Analog Input - 16-bit With Flag", Flags::Analog, I16, Stamp::None, 0},
    {31, 3, "Frozen Analog Input - 32-bit With Time-of-Freeze", Flags::Analog, I32, Stamp::Absolute, 0},
    {31, 4, "Frozen Analog Input - 16-bit With Time-of-Freeze", Flags::Analog, I16, Stamp::Absolute, 0},
    {31, 5, "Frozen Analog Input - 32-bit Without Flag", kNoFlags, I32, Stamp::None, 0},
    {31, 6, "Frozen Analog Input - 16-bit Without Flag", kNoFlags, I16, Stamp::None, 0},
    {31, 7, "Frozen Analog Input - Single-precision With Flag", Flags::Analog, Float, Stamp::None, 0},
    {31, 8, "Frozen Analog Input - Double-precision With Flag", Flags::Analog, Double, Stamp::None, 0},
    {32, 1, "Analog Input Event - 32-bit", Flags::Analog, I32, Stamp::None, 0},
    {32, 2, "Analog Input Event - 16-bit", Flags::Analog, I16, Stamp::None, 0},
    {32, 3, "Analog Input Event - 32-bit With Time", Flags::Analog, I32, Stamp::Absolute, 0},
    {32, 4, "Analog Input Event - 16-bit With Time", Flags::Analog, I16, Stamp::Absolute, 0},
    {32, 5, "Analog Input Event - Single-precision", Flags::Analog, Float, Stamp::None, 0},
    {32, 6, "Analog Input Event - Double-precision", Flags::Analog, Double, Stamp::None, 0},
    {32, 7, "Analog Input Event - Single-precision With Time", Flags::Analog, Float, Stamp::Absolute, 0},
    {32, 8, "Analog Input Event - Double-precision With Time", Flags::Analog, Double, Stamp::Absolute, 0},
    {33, 1, "Frozen Analog Event - 32-bit", Flags::Analog, I32, Stamp::None, 0},
    {33, 2, "Frozen Analog Event - 16-bit", Flags::Analog, I16, Stamp::None, 0},
    {33, 3, "Frozen Analog Event - 32-bit With Time", Flags::Analog, I32, Stamp::Absolute, 0},
    {33, 4, "Frozen Analog Event - 16-bit With Time", Flags::Analog, I16, Stamp::Absolute, 0},
    {33, 5, "Frozen Analog Event - Single-precision", Flags::Analog, Float, Stamp::None, 0},
    {33, 6, "Frozen Analog Event - Double-precision", Flags::Analog, Double, Stamp::None, 0},
    {33, 7, "Frozen Analog Event - Single-precision With Time", Flags::Analog, Float, Stamp::Absolute, 0},
    {33, 8, "Frozen Analog Event - Double-precision With Time", Flags::Analog, Double, Stamp::Absolute, 0},
    {34, 1, "Analog Input Deadband - 16-bit", kNoFlags, U16, Stamp::None, 0},
    {34, 2, "Analog Input Deadband - 32-bit", kNoFlags, U32, Stamp::None, 0},
    {34, 3, "Analog Input Deadband - Single-precision", kNoFlags, Float, Stamp::None, 0},
    {40, 1, "Analog Output Status - 32-bit With Flag", Flags::Analog, I32, Stamp::None, 0},
    {40, 2, "Analog Output Status - 16-bit With Flag", Flags::Analog, I16, Stamp::None, 0},
    {40, 3, "Analog Output Status - Single-precision With Flag", Flags::Analog, Float, Stamp::None, 0},
    {40, 4, "Analog Output Status - Double-precision With Flag", Flags::Analog, Double, Stamp::None, 0},
    {41, 1, "Analog Output - 32-bit", kNoFlags, I32, Stamp::None, 1},
    {41, 2, "Analog Output - 16-bit", kNoFlags, I16, Stamp::None, 1},
    {41, 3, "Analog Output - Single-precision", kNoFlags, Float, Stamp::None, 1},
    {41, 4, "Analog Output - Double-precision", kNoFlags, Double, Stamp::None, 1},
    {42, 1, "Analog Output Event - 32-bit", Flags::Analog, I32, Stamp::None, 0},
    {42, 2, "Analog Output Event - 16-bit", Flags::Analog, I16, Stamp::None, 0},
    {42, 3, "Analog Output Event - 32-bit With Time", Flags::Analog, I32, Stamp::Absolute, 0},
    {42, 4, "Analog Output Event - 16-bit With Time", Flags::Analog, I16, Stamp::Absolute, 0},
    {42, 5, "Analog Output Event - Single-precision", Flags::Analog, Float, Stamp::None, 0},
    {42, 6, "Analog Output Event - Double-precision", Flags::Analog, Double, Stamp::None, 0},
    {42, 7, "Analog Output Event - Single-precision With Time", Flags::Analog, Float, Stamp::Absolute, 0},
    {42, 8, "Analog Output Event - Double-precision With Time", Flags::Analog, Double, Stamp::Absolute, 0},
    {43, 1, "Analog Output Command Event - 32-bit", Flags::Status, I32, Stamp::None, 0},
    {43, 2, "Analog Output Command Event - 16-bit", Flags::Status, I16, Stamp::None, 0},
    {43, 3, "Analog Output Command Event - 32-bit With Time", Flags::Status, I32, Stamp::Absolute, 0},
    {43, 4, "Analog Output Command Event - 16-bit With Time", Flags::Status, I16, Stamp::Absolute, 0},
    {43, 5, "Analog Output Command Event - Single-precision", Flags::Status, Float, Stamp::None, 0},
    {43, 6, "Analog Output Command Event - Double-precision", Flags::Status, Double, Stamp::None, 0},
    {43, 7, "Analog Output Command Event - Single-precision With Time", Flags::Status, Float, Stamp::Absolute, 0},
    {43, 8, "Analog Output Command Event - Double-precision With Time", Flags::Status, Double, Stamp::Absolute, 0},
    {50, 1, "Time and Date - Absolute Time", kNoFlags, Time48, Stamp::None, 0},
    {50, 2, "Time and Date - Absolute Time and Interval", kNoFlags, Time48, Stamp::None, 4},
    {50, 3, "Time and Date - Absolute Time at Last Recorded Time", kNoFlags, Time48, Stamp::None, 0},
    {50, 4, "Time and Date - Indexed Absolute Time and Long Interval", kNoFlags, Time48, Stamp::None, 5},
    {51, 1, "Time and Date CTO - Absolute Time, Synchronized", kNoFlags, Time48, Stamp::None, 0},
    {51, 2, "Time and Date CTO - Absolute Time, Unsynchronized", kNoFlags, Time48, Stamp::None, 0},
    {52, 1, "Time Delay - Coarse", kNoFlags, Delay, Stamp::None, 0},
    {52, 2, "Time Delay - Fine", kNoFlags, Delay, Stamp::None, 0},
    {60, 1, "Class Objects - Class 0 Data", kNoFlags, None, Stamp::None, 0},
    {60, 2, "Class Objects - Class 1 Data", kNoFlags, None, Stamp::None, 0},
    {60, 3, "Class Objects - Class 2 Data", kNoFlags, None, Stamp::None, 0},
    {60, 4, "Class Objects - Class 3 Data", kNoFlags, None, Stamp::None, 0},
    {70, 1, "File-control - File Identifier", kNoFlags, Free, Stamp::None, 0},
    {70, 2, "File-control - Authentication", kNoFlags, Free, Stamp::None, 0},
    {70, 3, "File-control - File Command", kNoFlags, Free, Stamp::None, 0},
    {70, 4, "File-control - File Command Status", kNoFlags, Free, Stamp::None, 0},
    {70, 5, "File-control - File Transport", kNoFlags, Free, Stamp::None, 0},
    {70, 6, "File-control - File Transport Status", kNoFlags, Free, Stamp::None, 0},
    {70, 7, "File-control - File Descriptor", kNoFlags, Free, Stamp::None, 0},
    {70, 8, "File-control - File Specification String", kNoFlags, Free, Stamp::None, 0},
    {80, 1, "Internal Indications - Packed Format", kNoFlags, Bit, Stamp::None, 0},
    {101, 1, "Binary-Coded Decimal Integer - Small", kNoFlags, Raw, Stamp::None, 2},
    {101, 2, "Binary-Coded Decimal Integer - Medium", kNoFlags, Raw, Stamp::None, 4},
    {101, 3, "Binary-Coded Decimal Integer - Large", kNoFlags, Raw, Stamp::None, 6},
    {102, 1, "Unsigned Integer - 8-bit", kNoFlags, U8, Stamp::None, 0},
    {120, 1, "Authentication - Challenge", kNoFlags, Free, Stamp::None, 0},
    {120, 2, "Authentication - Reply", kNoFlags, Free, Stamp::None, 0},
    {120, 3, "Authentication - Aggressive Mode Request", kNoFlags, Raw, Stamp::None, 6},
    {120, 4, "Authentication - Session Key Status Request", kNoFlags, Raw, Stamp::None, 2},
    {120, 5, "Authentication - Session Key Status", kNoFlags, Free, Stamp::None, 0},
    {120, 6, "Authentication - Session Key Change", kNoFlags, Free, Stamp::None, 0},
    {120, 7, "Authentication - Error", kNoFlags, Free, Stamp::None, 0},
    {120, 8, "Authentication - User Certificate", kNoFlags, Free, Stamp::None, 0},
    {120, 9, "Authentication - Message Authentication Code", kNoFlags, Free, Stamp::None, 0},
    {120, 10, "Authentication - User Status Change", kNoFlags, Free, Stamp::None, 0},
    {120, 11, "Authentication - Update Key Change Request", kNoFlags, Free, Stamp::None, 0},
    {120, 12, "Authentication - Update Key Change Reply", kNoFlags, Free, Stamp::None, 0},
    {120, 13, "Authentication - Update Key Change", kNoFlags, Free, Stamp::None, 0},
    {120, 14, "Authentication - Update Key Change Signature", kNoFlags, Free, Stamp::None, 0},
    {120, 15, "Authentication - Update Key Change Confirmation", kNoFlags, Free, Stamp::None, 0},
    {121, 1, "Security Statistic - 32-bit With Flag", kNoFlags, Raw, Stamp::None, 7},
    {122, 1, "Security Statistic Event - 32-bit With Flag", kNoFlags, Raw, Stamp::None, 7},
    {122, 2, "Security Statistic Event - 32-bit With Flag and Time", kNoFlags, Raw, Stamp::None, 13},
};

// Pairs a group number with its display name for GroupName.
struct GroupRow {
    int nGroup;
    const char* pszName;
};

// Rows are not in numeric order. GroupName takes the first match, and no group number appears
// twice, so the order changes no result. Groups 0 and 110 to 113 have names here but no rows in
// kTypes, so naming a group does not mean its objects can be sized.
constexpr GroupRow kGroups[] = {
    {0, "Device Attributes"},     {13, "Binary Output Command Event"}, {31, "Frozen Analog Input"},
    {33, "Frozen Analog Event"},  {43, "Analog Output Command Event"}, {101, "Binary-Coded Decimal Integer"},
    {102, "Unsigned Integer"},    {112, "Virtual Terminal Output Block"}, {113, "Virtual Terminal Event Data"},
    {121, "Security Statistic"},  {122, "Security Statistic Event"},
    {1, "Binary Input"},          {2, "Binary Input Event"},     {3, "Double-bit Binary Input"},
    {4, "Double-bit Binary Input Event"}, {10, "Binary Output"}, {11, "Binary Output Event"},
    {12, "Control Relay Output Block"}, {20, "Counter"},        {21, "Frozen Counter"},
    {22, "Counter Event"},        {23, "Frozen Counter Event"}, {30, "Analog Input"},
    {32, "Analog Input Event"},   {34, "Analog Input Deadband"}, {40, "Analog Output Status"},
    {41, "Analog Output"},        {42, "Analog Output Event"},  {50, "Time and Date"},
    {51, "Time and Date CTO"},    {52, "Time Delay"},           {60, "Class Objects"},
    {70, "File-control"},         {80, "Internal Indications"}, {110, "Octet String"},
    {111, "Octet String Event"},  {120, "Authentication"},
};

// Bit names of the flags octet, bit 0 first; empty names are reserved bits.
constexpr const char* kFlagNames[][8] = {
    {"", "", "", "", "", "", "", ""},
    {"ONLINE", "RESTART", "COMM_LOST", "REMOTE_FORCED", "LOCAL_FORCED", "CHATTER_FILTER", "", "STATE"},
    {"ONLINE", "RESTART", "COMM_LOST", "REMOTE_FORCED", "LOCAL_FORCED", "", "", "STATE"},
    {"ONLINE", "RESTART", "COMM_LOST", "REMOTE_FORCED", "LOCAL_FORCED", "ROLLOVER", "DISCONTINUITY", ""},
    {"ONLINE", "RESTART", "COMM_LOST", "REMOTE_FORCED", "LOCAL_FORCED", "OVER_RANGE", "REFERENCE_ERR", ""},
    {"", "", "", "", "", "", "", ""},
    {"ONLINE", "RESTART", "COMM_LOST", "REMOTE_FORCED", "LOCAL_FORCED", "CHATTER_FILTER", "STATE", "STATE"},
    {"", "", "", "", "", "", "", ""},
};

// Pairs a device-attribute variation number with its display name for AttributeName.
struct AttributeRow {
    int nVariation;
    const char* pszName;
};

// Covers variations 196 to 255 except 251 and 253; those and any other number get an empty name
// from AttributeName.
constexpr AttributeRow kAttributes[] = {
    {196, "Configuration ID"},
    {197, "Configuration version"},
    {198, "Configuration build date"},
    {199, "Configuration last change date"},
    {200, "Configuration digest"},
    {201, "Configuration digest algorithm"},
    {202, "Master resource ID"},
    {203, "Device location altitude"},
    {204, "Device location longitude"},
    {205, "Device location latitude"},
    {206, "User-assigned secondary operator name"},
    {207, "User-assigned primary operator name"},
    {208, "User-assigned system name"},
    {209, "Secure authentication version"},
    {210, "Number of security statistics per association"},
    {211, "Identification of support for user-specific attributes"},
    {212, "Number of master-defined data set prototypes"},
    {213, "Number of outstation-defined data set prototypes"},
    {214, "Number of master-defined data sets"},
    {215, "Number of outstation-defined data sets"},
    {216, "Maximum number of binary output objects per request"},
    {217, "Local timing accuracy"},
    {218, "Duration of time accuracy"},
    {219, "Support for analog output events"},
    {220, "Maximum analog output index"},
    {221, "Number of analog outputs"},
    {222, "Support for binary output events"},
    {223, "Maximum binary output index"},
    {224, "Number of binary outputs"},
    {225, "Support for frozen counter events"},
    {226, "Support for frozen counters"},
    {227, "Support for counter events"},
    {228, "Maximum counter index"},
    {229, "Number of counter points"},
    {230, "Support for frozen analog inputs"},
    {231, "Support for analog input events"},
    {232, "Maximum analog input index"},
    {233, "Number of analog input points"},
    {234, "Support for double-bit binary input events"},
    {235, "Maximum double-bit binary input index"},
    {236, "Number of double-bit binary input points"},
    {237, "Support for binary input events"},
    {238, "Maximum binary input index"},
    {239, "Number of binary input points"},
    {240, "Maximum transmit fragment size"},
    {241, "Maximum receive fragment size"},
    {242, "Device manufacturer's software version"},
    {243, "Device manufacturer's hardware version"},
    {244, "User-assigned owner name"},
    {245, "User-assigned location name"},
    {246, "User-assigned ID code/number"},
    {247, "User-assigned device name"},
    {248, "Device serial number"},
    {249, "DNP subset and conformance"},
    {250, "Device manufacturer's product name and model"},
    {252, "Device manufacturer's name"},
    {254, "Non-specific all attributes request"},
    {255, "List of attribute variations"},
};

}  // namespace

// The returned pointer refers into a static table, so it stays valid for the whole run and is
// never freed by the caller. An unlisted pair such as group 30 variation 7 gives nullptr, which
// must be checked before the result is dereferenced or handed to ObjectSize as a reference.
const ObjectType* FindObjectType(int nGroup, int nVariation)
{
    for (const ObjectType& type : kTypes)
        if (type.nGroup == nGroup && type.nVariation == nVariation)
            return &type;
    return nullptr;
}

// For groups 110 to 113 the variation number is itself the object length in octets, e.g. group 110
// variation 12 gives 12. Any other group gives -1, meaning no octet-string length applies.
int OctetStringSize(int nGroup, int nVariation)
{
    return nGroup >= 110 && nGroup <= 113 ? nVariation : -1;
}

// Unlisted variations give an empty string rather than nullptr, so the result can be printed
// directly.
const char* AttributeName(int nVariation)
{
    for (const AttributeRow& row : kAttributes)
        if (row.nVariation == nVariation)
            return row.pszName;
    return "";
}

// Gives "Unknown group" for any number not in kGroups, never nullptr.
const char* GroupName(int nGroup)
{
    for (const GroupRow& row : kGroups)
        if (row.nGroup == nGroup)
            return row.pszName;
    return "Unknown group";
}

// Adds up the fixed octets of one object in four parts: one flags octet if the row has a flag set,
// the width of the value kind, the stamp width and nExtra.
int ObjectSize(const ObjectType& type)
{
    int n = type.flags != Flags::None ? 1 : 0;
    // Kinds that add nothing here leave only flags, stamp and nExtra in the count. Group 1
    // variation 1 therefore sizes to 0, and group 2 variation 1 sizes to 1 for its flags octet
    // alone.
    switch (type.value) {
    case Value::None:
    case Value::Bit:
    case Value::State:
    case Value::DoubleBit:
    case Value::DoubleState:
    case Value::Free:
        break;
    // U8 and Command add one octet each, e.g. group 13 variation 2 gives 0 + 1 + 6 = 7 with its
    // absolute stamp.
    case Value::U8:
    case Value::Command:
        n += 1;
        break;
    case Value::Raw:
        break;  // all of it is nExtra
    // Delay shares the 2-octet width of the 16-bit kinds, so group 52 variation 1 sizes to 2 and
    // group 30 variation 2 to 1 + 2 = 3.
    case Value::U16:
    case Value::I16:
    case Value::Delay:
        n += 2;
        break;
    // 32-bit integers and single-precision floats share 4 octets: group 20 variation 1 gives 1 + 4
    // = 5, and group 20 variation 5, without a flag, gives 4.
    case Value::U32:
    case Value::I32:
    case Value::Float:
        n += 4;
        break;
    // Double precision takes 8 octets, so group 30 variation 6 gives 1 + 8 = 9.
    case Value::Double:
        n += 8;
        break;
    // Six octets of time, so group 50 variation 1 and both group 51 rows size to 6.
    case Value::Time48:
        n += 6;
        break;
    // A control block takes 11 octets with no flags octet, so group 12 variation 1 sizes to 11.
    case Value::Crob:
        n += 11;
        break;
    }
    // Absolute stamps take 6 octets and relative ones take 2. Group 32 variation 3 gives 1 flags +
    // 4 value + 6 stamp = 11, and group 2 variation 3 gives 1 + 0 + 2 = 3.
    n += type.stamp == Stamp::Absolute ? 6 : type.stamp == Stamp::Relative ? 2 : 0;
    // nExtra covers octets no other column describes. Group 41 variation 1 gives 4 + 1 = 5, group
    // 50 variation 2 gives 6 + 4 = 10, and group 122 variation 2, a Raw kind, gives 13 from nExtra
    // alone.
    return n + type.nExtra;
}

// Indexes kFlagNames by the integer value of flags, so that value must lie from 0 to 7 and the row
// order must follow the Flags enum. nBit is masked to its low three bits, so bit 9 reads as bit 1.
// Reserved bits, and flag sets whose row is all empty, give an empty string.
const char* FlagName(Flags flags, int nBit)
{
    return kFlagNames[static_cast<int>(flags)][nBit & 7];
}

}  // namespace qdec
