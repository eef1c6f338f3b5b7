#pragma once
// What each object variation of IEEE 1815 holds, subset levels 1 to 4 and beyond.
#include <cstdint>

namespace qdec {

enum class Value : std::uint8_t {
    None,      // no value of its own (class data, flags only)
    Bit,       // packed bits, one per point
    State,     // the state bit of the flags octet
    U16,
    U32,
    I16,
    I32,
    Float,
    Double,
    Time48,    // absolute time
    Crob,      // control relay output block: code, count, on, off, status
    Delay,     // 16-bit delay (52.1 in seconds, 52.2 in milliseconds)
    U8,
    DoubleBit,    // packed, two bits per point
    DoubleState,  // the state in bits 6 and 7 of the flags octet
    Command,      // binary output command: commanded state in bit 7, status below
    Raw,          // known by its size (nExtra octets) only: shown as its octets
    Free,         // no size of its own: only a size-prefix qualifier tells it
};

// The first octet: flags of one kind, or a control status (analog output command events).
enum class Flags : std::uint8_t { None, Binary, BinaryOutput, Counter, Analog, Control, DoubleBit, Status };

enum class Stamp : std::uint8_t { None, Absolute, Relative };

struct ObjectType {
    int nGroup;
    int nVariation;
    const char* pszName;
    Flags flags;      // a flags octet first
    Value value;
    Stamp stamp;      // a time after the value
    int nExtra;       // octets after all that (an interval, a status)
};

// nullptr when the variation is not one the decoder knows. Octet strings and virtual
// terminal blocks (groups 110 to 113) have their length as their variation.
const ObjectType* FindObjectType(int nGroup, int nVariation);
// The octets of one octet-string or virtual-terminal object, -1 for other groups.
int OctetStringSize(int nGroup, int nVariation);
// The name of a device attribute (group 0), "" when the decoder has none for it.
const char* AttributeName(int nVariation);
// The group's name, for the header of a variation the decoder does not know.
const char* GroupName(int nGroup);
// Octets of one object; 0 for packed bits and for objects without data.
int ObjectSize(const ObjectType& type);
// The names of the set bits of a flags octet, e.g. "ONLINE|RESTART".
const char* FlagName(Flags flags, int nBit);

}  // namespace qdec
