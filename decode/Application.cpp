/*
 * Describes one application fragment as a list of items with offsets. DecodeApplication runs a
 * fresh CAppDecoder, whose Run reads the control octet, the function and, for responses, the IIN,
 * then walks the object headers one after another. For each header, ReadHeader decodes the
 * qualifier and range, and Object picks a reader by kind: size-prefixed objects, device
 * attributes, octet strings, packed bits or fixed-size points. Each reader returns the offset
 * after its data, or -1, which ends the walk, and Fault keeps the first fault's text. A group 51
 * time read by PointText becomes the CTO for relative stamps later in the same fragment.
 */
#include "decode/Application.h"

#include <cstdio>
#include <cstring>

#include "proto/AppNames.h"
#include "decode/Format.h"
#include "decode/Link.h"
#include "decode/Objects.h"

namespace qdec {

namespace {

// These three functions are followed by two IIN octets, so Run takes their header as four octets
// instead of two.
bool IsResponse(int nFunction) { return nFunction == 0x81 || nFunction == 0x82 || nFunction == 0x83; }

// Requests whose object headers carry objects; the others name points or classes only.
bool RequestCarriesObjects(int nFunction)
{
    // Any function not listed, such as a read, names points only, so Object steps from its header
    // straight to the next one unless the header has a size prefix.
    switch (nFunction) {
    case 2:   // WRITE
    case 3:   // SELECT
    case 4:   // OPERATE
    case 5:   // DIRECT_OPERATE
    case 6:   // DIRECT_OPERATE_NR
    case 11:  // FREEZE_AT_TIME
    case 12:  // FREEZE_AT_TIME_NR
    case 22:  // ASSIGN_CLASS
    case 32:  // AUTHENTICATE_REQ
    case 33:  // AUTH_REQ_NO_ACK
        return true;
    default:
        return false;
    }
}

// Bounds-checked little-endian reads over the fragment.
class CReader {
public:
    // Wraps the fragment without copying it; Uint and Span do no checks of their own, so the
    // octets they touch must be checked with Has beforehand.
    explicit CReader(std::span<const std::uint8_t> data) : m_Data(data) {}
    int Size() const { return static_cast<int>(m_Data.size()); }
    // n is a long long so that a size read from the fragment, up to a 4-octet value, is compared
    // without overflowing int; a negative position or length is never inside.
    bool Has(int nPos, long long n) const { return nPos >= 0 && n >= 0 && nPos + n <= Size(); }
    // Little-endian: the last octet is shifted in first, so octets 34 12 read with nOctets 2 give
    // 0x1234.
    std::uint64_t Uint(int nPos, int nOctets) const
    {
        std::uint64_t v = 0;
        for (int i = nOctets - 1; i >= 0; --i)
            v = v << 8 | m_Data[static_cast<std::size_t>(nPos + i)];
        return v;
    }
    std::span<const std::uint8_t> Span(int nPos, int n) const { return m_Data.subspan(nPos, n); }

private:
    std::span<const std::uint8_t> m_Data;
};

// One object header as ReadHeader decodes it; nStart is set only for start-stop ranges, so points
// of count-only headers are numbered from 0, and nCount stays 0 for range code 6.
struct Header {
    int nGroup = 0;
    int nVariation = 0;
    int nQualifier = 0;
    // Qualifier bits 4 to 6.
    int nPrefix = 0;       // prefix code
    int nRangeCode = 0;
    int nIndexSize = 0;    // octets of an index prefix
    int nSizePrefix = 0;   // octets of an object-size prefix
    bool bRange = false;   // start-stop
    long long nStart = 0;
    long long nCount = 0;  // points named
    // Three octets of group, variation and qualifier, plus the range field.
    int nHeaderSize = 3;
    std::string RangeText;
};

// Octets of a prefix by prefix code: codes 1 to 3 give index prefixes of 1, 2 and 4 octets, codes
// 4 to 6 give size prefixes of the same sizes, and 0 and 7 give none.
constexpr int kPrefixOctets[8] = {0, 1, 2, 4, 1, 2, 4, 0};

const char* DoubleBitName(int nState)
{
    static const char* const kNames[4] = {"INTERMEDIATE", "DETERMINED_OFF", "DETERMINED_ON", "INDETERMINATE"};
    // The mask keeps any state, even a whole flags value shifted down, inside the four names.
    return kNames[nState & 3];
}

// Decodes one fragment into m_Info; m_bCto and m_qwCto carry the last group 51 time from one
// object on to the points after it.
class CAppDecoder {
public:
    CAppDecoder(std::span<const std::uint8_t> fragment, TimeConvention convention, AppInfo& info)
        : m_r(fragment), m_Convention(convention), m_Info(info)
    {
    }

    void Run();

private:
    // Depth 1 is the application header, 2 an object header or a fault, 3 a point.
    void Add(int nDepth, std::string text, int nOffset, int nLength, bool bFault = false)
    {
        m_Info.Items.push_back({nDepth, std::move(text), nOffset, nLength, bFault});
    }
    // Every fault becomes a depth-2 item, but only the first one fills m_Info.Fault, which
    // Describe puts in the frame summary.
    void Fault(std::string text, int nOffset, int nLength)
    {
        if (m_Info.Fault.empty())
            m_Info.Fault = text;
        Add(2, std::move(text), nOffset, nLength, true);
    }
    bool ReadHeader(int p, Header& h);
    // Returns the offset after the object's data, or -1 when decoding cannot go on.
    int Object(int p);
    int Points(int p, const Header& h, const ObjectType& type);
    int SizePrefixed(int p, const Header& h);
    // Points of one size each, an index before each when the qualifier has one.
    template <class Describe>
    int FixedSizePoints(int p, const Header& h, int nSize, Describe describe);
    int Octets(int p, const Header& h, int nSize);
    int Attributes(int p, const Header& h);
    std::string AttributeText(int nType, int p, int nLength);
    std::string PointText(int p, const ObjectType& type);
    void Summarise(const Header& h, bool bData);

    CReader m_r;
    TimeConvention m_Convention;
    AppInfo& m_Info;
    bool m_bCto = false;
    std::uint64_t m_qwCto = 0;
};

void CAppDecoder::Run()
{
    // Worked out before the size check so that a short fragment reads no octet: with fewer than
    // two octets the function counts as 0 and nHeader as 2.
    const int nHeader = IsResponse(m_r.Size() >= 2 ? m_r.Uint(1, 1) : 0) ? 4 : 2;
    // bPresent stays false for such a fragment, so Describe adds no application fields to the
    // summary, only the fault.
    if (m_r.Size() < 2) {
        Fault("application header cut short (" + std::to_string(m_r.Size()) + " octets)", 0, m_r.Size());
        return;
    }
    AppInfo& a = m_Info;
    a.bPresent = true;
    a.byCtrl = static_cast<std::uint8_t>(m_r.Uint(0, 1));
    // Control bits: 0x80 is FIR, 0x40 FIN, 0x20 CON, 0x10 UNS, and the low nibble is the sequence;
    // 0xC3 gives FIR FIN seq 3.
    a.bFir = (a.byCtrl & 0x80) != 0;
    a.bFin = (a.byCtrl & 0x40) != 0;
    a.bCon = (a.byCtrl & 0x20) != 0;
    a.bUns = (a.byCtrl & 0x10) != 0;
    a.nSeq = a.byCtrl & 0x0F;
    a.nFunction = static_cast<int>(m_r.Uint(1, 1));
    std::string line = Format("application %02X", a.byCtrl);
    for (const auto& [bSet, pszName] : {std::pair{a.bFir, " FIR"}, {a.bFin, " FIN"}, {a.bCon, " CON"},
                                        {a.bUns, " UNS"}})
        if (bSet)
            line += pszName;
    line += Format(" seq %d  %s (%d)", a.nSeq, AppFunctionName(a.nFunction), a.nFunction);
    if (nHeader == 4 && m_r.Has(2, 2)) {
        a.bHasIin = true;
        // Built as octet 2 then octet 3, not little-endian, so octets 90 00 show as IIN 9000, in
        // the order they are sent.
        a.wIin = static_cast<std::uint16_t>(m_r.Uint(2, 1) << 8 | m_r.Uint(3, 1));
        line += Format("  IIN %04X", a.wIin);
        const std::string names = IinNames(a.wIin);
        if (!names.empty())
            line += " " + names;
    }
    // The header item is added even when the IIN is missing, with its length cut to the octets
    // there.
    Add(1, std::move(line), 0, std::min(nHeader, m_r.Size()));
    if (nHeader == 4 && !a.bHasIin) {
        Fault("IIN cut short", 2, m_r.Size() - 2);
        return;
    }
    // Object returns -1 on any fault, which ends the walk; otherwise it returns at least the end
    // of the header, so p grows on every pass.
    for (int p = nHeader; p >= 0 && p < m_r.Size();)
        p = Object(p);
}

bool CAppDecoder::ReadHeader(int p, Header& h)
{
    // Object has already checked that the three header octets are there.
    h.nGroup = static_cast<int>(m_r.Uint(p, 1));
    h.nVariation = static_cast<int>(m_r.Uint(p + 1, 1));
    h.nQualifier = static_cast<int>(m_r.Uint(p + 2, 1));
    h.nPrefix = h.nQualifier >> 4 & 7;
    h.nRangeCode = h.nQualifier & 0x0F;
    // Range codes 0x0A and 0x0C to 0x0F are reserved; code 6 means all points and has no range
    // field.
    const bool bRangeReserved = h.nRangeCode == 0x0A || h.nRangeCode >= 0x0C;
    if ((h.nQualifier & 0x80) != 0 || h.nPrefix == 7 || bRangeReserved) {
        std::string parts;
        for (const auto& [bReserved, part] :
             {std::pair{(h.nQualifier & 0x80) != 0, std::string("bit 7 set")},
              {h.nPrefix == 7, std::string("prefix code 7 reserved")},
              {bRangeReserved, Format("range code %X reserved", h.nRangeCode)}})
            if (bReserved)
                parts += (parts.empty() ? "" : ", ") + part;
        Fault(Format("qualifier %02X: ", h.nQualifier) + parts, p + 2, 1);
        return false;
    }
    if (h.nPrefix >= 1 && h.nPrefix <= 3)
        h.nIndexSize = kPrefixOctets[h.nPrefix];
    else if (h.nPrefix >= 4)
        h.nSizePrefix = kPrefixOctets[h.nPrefix];
    const int nRange = h.nRangeCode;
    int nOctets = 0;
    if (nRange <= 5) {
        // Start-stop codes 0 to 5 take 1, 2, 4, 1, 2 and 4 octets per field, so code 1 reads two
        // 2-octet values; count codes 7, 8 and 9 take 1, 2 and 4 octets, and 0x0B takes one octet.
        nOctets = nRange % 3 == 2 ? 4 : nRange % 3 + 1;
        h.bRange = true;
    } else if (nRange >= 7 && nRange <= 9) {
        nOctets = nRange == 9 ? 4 : nRange - 6;
    } else if (nRange == 0x0B) {
        nOctets = 1;
    }
    // A start-stop range needs two fields; range code 6 needs none, so it passes with nOctets 0.
    if (h.bRange ? !m_r.Has(p + 3, 2 * nOctets) : !m_r.Has(p + 3, nOctets)) {
        Fault(Format("object %d.%d: range field cut short", h.nGroup, h.nVariation), p, m_r.Size() - p);
        return false;
    }
    // Qualifier 0x28 has prefix 2 (a 2-octet index) and range code 8 (a 2-octet count), so the
    // header is 3 + 2 = 5 octets; qualifier 0x01 gives 3 + 2×2 = 7.
    h.nHeaderSize = 3 + (h.bRange ? 2 * nOctets : nOctets);
    const std::string index = h.nIndexSize > 0 ? Format(", %d-octet index", h.nIndexSize)
                        : h.nSizePrefix > 0 ? Format(", %d-octet size", h.nSizePrefix)
                                            : std::string();
    if (h.bRange) {
        h.nStart = static_cast<long long>(m_r.Uint(p + 3, nOctets));
        const long long nStop = static_cast<long long>(m_r.Uint(p + 3 + nOctets, nOctets));
        h.RangeText = Format("start %lld, stop %lld", h.nStart, nStop) + index;
        if (nStop < h.nStart) {
            Fault(Format("object %d.%d: stop %lld before start %lld", h.nGroup, h.nVariation, nStop, h.nStart), p,
                  h.nHeaderSize);
            return false;
        }
        // Start 3 and stop 7 name 5 points.
        h.nCount = nStop - h.nStart + 1;
    } else if (nRange == 6) {
        h.RangeText = "all";
    } else {
        h.nCount = static_cast<long long>(m_r.Uint(p + 3, nOctets));
        h.RangeText = Format("count %lld", h.nCount) + index;
    }
    return true;
}

int CAppDecoder::Object(int p)
{
    if (!m_r.Has(p, 3)) {
        Fault("object header cut short", p, m_r.Size() - p);
        return -1;
    }
    Header h;
    if (!ReadHeader(p, h))
        return -1;
    // pType is null for an unlisted group and variation; a positive nStringSize marks objects that
    // are strings of that many octets.
    const ObjectType* pType = FindObjectType(h.nGroup, h.nVariation);
    const int nStringSize = OctetStringSize(h.nGroup, h.nVariation);
    std::string name = pType != nullptr       ? pType->pszName
                       : h.nVariation == 0    ? std::string(GroupName(h.nGroup)) + " - Any Variation"
                       : nStringSize > 0      ? std::string(GroupName(h.nGroup)) + Format(" - %d octets", nStringSize)
                       : h.nGroup == 0        ? std::string("Device Attributes - ") +
                                             (*AttributeName(h.nVariation) != '\0' ? AttributeName(h.nVariation)
                                                                                   : "attribute unknown")
                                              : std::string(GroupName(h.nGroup)) + " - variation unknown";
    Add(2, Format("%d.%d ", h.nGroup, h.nVariation) + name + Format("  qualifier %02X (", h.nQualifier) +
               h.RangeText + ")",
        p, h.nHeaderSize);
    const bool bResponse = IsResponse(m_Info.nFunction);
    // Objects behind a size prefix are there whatever the function.
    const bool bData = h.nVariation != 0 && h.nGroup != 60 && h.nRangeCode != 6 &&
                       (bResponse || RequestCarriesObjects(m_Info.nFunction) || h.nSizePrefix > 0) &&
                       !(h.nGroup == 0 && h.nVariation >= 254);
    // Summarised before the data is read, so the header is counted even when its points then run
    // past the end.
    Summarise(h, bData);
    const int nData = p + h.nHeaderSize;
    if (!bData)
        return nData;
    // A size prefix is tried first because it lets any object be stepped over; then come group 0
    // attributes and octet strings, and only then the sizes from the object table.
    if (h.nSizePrefix > 0)
        return SizePrefixed(nData, h);
    if (h.nGroup == 0)
        return Attributes(nData, h);
    if (nStringSize > 0)
        return Octets(nData, h, nStringSize);
    // A free-size object without a prefix leaves no way to find where it ends, so the walk stops
    // here.
    if (pType != nullptr && pType->value == Value::Free) {
        Fault(Format("object %d.%d has no size of its own and no size prefix: the rest cannot be read", h.nGroup,
                     h.nVariation),
              nData, m_r.Size() - nData);
        return -1;
    }
    if (pType == nullptr) {
        Fault(Format("object %d.%d: variation not known, the rest cannot be read", h.nGroup, h.nVariation), nData,
              m_r.Size() - nData);
        return -1;
    }
    return Points(nData, h, *pType);
}

void CAppDecoder::Summarise(const Header& h, bool bData)
{
    // Headers 2.2 with 3 points and a class read 60.2 with range code 6 give "2.2×3 60.2"; a count
    // is shown for data, or for any other header that names points.
    std::string& s = m_Info.ObjectSummary;
    if (!s.empty())
        s += ' ';
    s += Format("%d.%d", h.nGroup, h.nVariation);
    if (bData || (h.nRangeCode != 6 && h.nCount > 0))
        s += Format("×%lld", h.nCount);
}

int CAppDecoder::SizePrefixed(int p, const Header& h)
{
    // Each object is its size prefix followed by that many octets; the loop stops at the first one
    // that does not fit.
    for (long long k = 0; k < h.nCount; ++k) {
        if (!m_r.Has(p, h.nSizePrefix)) {
            Fault("object size cut short", p, m_r.Size() - p);
            return -1;
        }
        const long long nSize = static_cast<long long>(m_r.Uint(p, h.nSizePrefix));
        // Checked as a long long first, so the cast to int below keeps its value.
        if (!m_r.Has(p + h.nSizePrefix, nSize)) {
            Fault(Format("object of %lld octets runs past the end", nSize), p, m_r.Size() - p);
            return -1;
        }
        const int n = static_cast<int>(nSize);
        // These items are numbered from 0 by k, whatever nStart holds.
        Add(3, Format("[%lld] %d octets: ", k, n) + HexText(m_r.Span(p + h.nSizePrefix, n)), p, h.nSizePrefix + n);
        p += h.nSizePrefix + n;
    }
    return p;
}

// Printable text as itself, in quotes; anything else as its octets.
std::string OctetsText(std::span<const std::uint8_t> octets)
{
    // Starts false, so an empty string shows as hex; any octet outside 0x20 to 0x7E makes the
    // whole string hex, so 41 42 shows as "AB" but 41 00 shows as octets.
    bool bPrintable = !octets.empty();
    for (const std::uint8_t by : octets)
        bPrintable = bPrintable && by >= 0x20 && by < 0x7F;
    if (!bPrintable)
        return HexText(octets);
    return "\"" + std::string(octets.begin(), octets.end()) + "\"";
}

template <class Describe>
int CAppDecoder::FixedSizePoints(int p, const Header& h, int nSize, Describe describe)
{
    // Each point needs its index prefix plus nSize octets; a header that names 0 points returns p
    // unchanged.
    for (long long k = 0; k < h.nCount; ++k) {
        if (!m_r.Has(p, h.nIndexSize + nSize)) {
            Fault(Format("object %d.%d runs past the end: %lld of %lld points", h.nGroup, h.nVariation, k, h.nCount), p,
                  m_r.Size() - p);
            return -1;
        }
        // Without an index prefix, points are numbered from nStart: start 5 with count 3 gives
        // [5], [6] and [7].
        const long long nIndex = h.nIndexSize > 0 ? static_cast<long long>(m_r.Uint(p, h.nIndexSize)) : h.nStart + k;
        // describe is given the offset past the index, where the point's own octets begin.
        Add(3, Format("[%lld] ", nIndex) + describe(p + h.nIndexSize), p, h.nIndexSize + nSize);
        p += h.nIndexSize + nSize;
    }
    return p;
}

int CAppDecoder::Octets(int p, const Header& h, int nSize)
{
    return FixedSizePoints(p, h, nSize, [&](int q) { return OctetsText(m_r.Span(q, nSize)); });
}

// A device attribute: its data type, its length, then its value.
int CAppDecoder::Attributes(int p, const Header& h)
{
    // Each attribute takes the index prefix, a type octet, a length octet and the value, so a
    // 3-octet string without an index takes 5 octets.
    for (long long k = 0; k < h.nCount; ++k) {
        if (!m_r.Has(p, h.nIndexSize + 2)) {
            Fault(Format("attribute 0.%d cut short", h.nVariation), p, m_r.Size() - p);
            return -1;
        }
        const int nType = static_cast<int>(m_r.Uint(p + h.nIndexSize, 1));
        const int nLength = static_cast<int>(m_r.Uint(p + h.nIndexSize + 1, 1));
        const int nValue = p + h.nIndexSize + 2;
        // The length is a single octet, so at most 255 value octets are checked here.
        if (!m_r.Has(nValue, nLength)) {
            Fault(Format("attribute 0.%d of %d octets runs past the end", h.nVariation, nLength), p, m_r.Size() - p);
            return -1;
        }
        const long long nIndex = h.nIndexSize > 0 ? static_cast<long long>(m_r.Uint(p, h.nIndexSize)) : h.nStart + k;
        Add(3, Format("[%lld] ", nIndex) + AttributeText(nType, nValue, nLength), p, h.nIndexSize + 2 + nLength);
        p = nValue + nLength;
    }
    return p;
}

std::string CAppDecoder::AttributeText(int nType, int p, int nLength)
{
    const std::span<const std::uint8_t> value = m_r.Span(p, nLength);
    switch (nType) {
    case 1:  // VSTR
        return "\"" + std::string(value.begin(), value.end()) + "\"";
    case 2:  // UINT
        if (nLength >= 1 && nLength <= 8)
            return Format("%llu", static_cast<unsigned long long>(m_r.Uint(p, nLength)));
        break;
    case 3:  // INT
        if (nLength >= 1 && nLength <= 8) {
            // Sign extension: the value is shifted to the top and back arithmetically, so length 2
            // with octets FE FF gives -2.
            const int nShift = 64 - 8 * nLength;
            return Format("%lld", static_cast<long long>(m_r.Uint(p, nLength) << nShift) >> nShift);
        }
        break;
    case 4:  // FLT
        if (nLength == 4) {
            // The bits are copied into a float, not converted, so the bit pattern read from the
            // wire gives the value.
            const auto u = static_cast<std::uint32_t>(m_r.Uint(p, 4));
            float f = 0;
            std::memcpy(&f, &u, sizeof f);
            return Format("%g", static_cast<double>(f));
        }
        if (nLength == 8) {
            const std::uint64_t u = m_r.Uint(p, 8);
            double d = 0;
            std::memcpy(&d, &u, sizeof d);
            return Format("%g", d);
        }
        break;
    case 5:  // OSTR
    case 6:  // BSTR
        return HexText(value);
    case 7:  // DNP3 time
        if (nLength == 6)
            return "time " + TimeText(m_r.Uint(p, 6), m_Convention);
        break;
    case 254:  // list of attribute variations and their properties
    case 255: {
        std::string text = "variations";
        // The value is pairs of a variation and a property octet, with bit 0 of the property
        // marking the variation writable; an odd last octet is left out.
        for (int i = 0; i + 1 < nLength; i += 2)
            text += Format(" %d%s", static_cast<int>(value[static_cast<std::size_t>(i)]),
                           (value[static_cast<std::size_t>(i) + 1] & 1) != 0 ? " (writable)" : "");
        return text;
    }
    default:
        return Format("data type %d: ", nType) + HexText(value);
    }
    // Reached when a known type has a length it cannot be read at, such as a UINT of 9 octets.
    return Format("data type %d of %d octets: ", nType, nLength) + HexText(value);
}

int CAppDecoder::Points(int p, const Header& h, const ObjectType& type)
{
    // Double-bit points are four to an octet, lowest bits first: point k is in octet k/4 at bits
    // (k%4)×2, so 5 points take 2 octets and point 4 is bits 0 and 1 of the second octet.
    if (type.value == Value::DoubleBit) {
        // Packed points leave no room for an index, so such a header is a fault, pointed at the
        // header's own octets.
        if (h.nIndexSize > 0) {
            Fault(Format("object %d.%d: packed bits cannot carry indexes", h.nGroup, h.nVariation), p - h.nHeaderSize,
                  h.nHeaderSize);
            return -1;
        }
        for (long long k = 0; k < h.nCount; ++k) {
            const int nAt = p + static_cast<int>(k / 4);
            if (!m_r.Has(nAt, 1)) {
                Fault(Format("packed bits run past the end: %lld of %lld points", k, h.nCount), p, m_r.Size() - p);
                return -1;
            }
            const int nState = static_cast<int>(m_r.Uint(nAt, 1) >> (k % 4 * 2) & 3);
            Add(3, Format("[%lld] value %d %s", h.nStart + k, nState, DoubleBitName(nState)), nAt, 1);
        }
        return p + static_cast<int>((h.nCount + 3) / 4);
    }
    if (type.value == Value::Bit) {
        if (h.nIndexSize > 0) {
            Fault(Format("object %d.%d: packed bits cannot carry indexes", h.nGroup, h.nVariation), p - h.nHeaderSize,
                  h.nHeaderSize);
            return -1;
        }
        // Eight points to an octet, at bit k%8 of octet k/8, so 10 points take 2 octets.
        const long long nOctets = (h.nCount + 7) / 8;
        for (long long k = 0; k < h.nCount; ++k) {
            const int nAt = p + static_cast<int>(k / 8);
            if (!m_r.Has(nAt, 1)) {
                Fault(Format("packed bits run past the end: %lld of %lld points", k, h.nCount), p, m_r.Size() - p);
                return -1;
            }
            const int nBit = static_cast<int>(m_r.Uint(nAt, 1) >> (k % 8) & 1);
            std::string text = Format("[%lld] %d", h.nStart + k, nBit);
            // Group 80 points are the IIN bits, so a set bit below 16 is given its name.
            if (h.nGroup == 80 && nBit != 0 && h.nStart + k < 16)
                text += std::string(" ") + IinBitName(static_cast<int>(h.nStart + k));
            Add(3, std::move(text), nAt, 1);
        }
        return p + static_cast<int>(nOctets);
    }
    // Other value types are read as fixed-size points of ObjectSize(type) octets each.
    return FixedSizePoints(p, h, ObjectSize(type), [&](int q) { return PointText(q, type); });
}

// Reads a point's flags, value, time stamp and trailing field, in that order, with no bounds
// checks of its own; it relies on the ObjectSize(type) octets that FixedSizePoints checked.
std::string CAppDecoder::PointText(int p, const ObjectType& type)
{
    std::string text;
    int q = p;
    int nFlags = 0;
    // The flags octet comes first when the type has one; State and DoubleState take their value
    // from it.
    if (type.flags != Flags::None)
        nFlags = static_cast<int>(m_r.Uint(q++, 1));
    switch (type.value) {
    case Value::None:
    case Value::Bit:
        break;
    case Value::State:
        text = Format("value %d", nFlags >> 7 & 1);
        break;
    case Value::DoubleState:
        // Bits 6 and 7: flags 0x81 give 2, which is DETERMINED_ON.
        text = Format("value %d %s", nFlags >> 6 & 3, DoubleBitName(nFlags >> 6));
        break;
    case Value::DoubleBit:
    case Value::Free:
        break;
    case Value::U8:
        text = Format("value %u", static_cast<unsigned>(m_r.Uint(q, 1)));
        q += 1;
        break;
    case Value::Command: {
        const int nCommand = static_cast<int>(m_r.Uint(q, 1));
        // The high bit is the commanded state and the low seven bits are the status.
        text = Format("commanded %d, status %d %s", nCommand >> 7, nCommand & 0x7F, CrobStatusName(nCommand & 0x7F));
        q += 1;
        break;
    }
    case Value::Raw:
        text = "octets " + HexText(m_r.Span(q, type.nExtra)) + " (not explained here)";
        q += type.nExtra;
        break;
    case Value::U16:
    case Value::U32: {
        const int n = type.value == Value::U16 ? 2 : 4;
        text = Format("value %llu", static_cast<unsigned long long>(m_r.Uint(q, n)));
        q += n;
        break;
    }
    case Value::I16:
        // The cast to int16_t gives the sign, so 0xFFFF shows as -1.
        text = Format("value %d", static_cast<std::int16_t>(m_r.Uint(q, 2)));
        q += 2;
        break;
    case Value::I32:
        text = Format("value %d", static_cast<std::int32_t>(m_r.Uint(q, 4)));
        q += 4;
        break;
    case Value::Float: {
        const auto u = static_cast<std::uint32_t>(m_r.Uint(q, 4));
        float f = 0;
        std::memcpy(&f, &u, sizeof f);
        text = Format("value %g", static_cast<double>(f));
        q += 4;
        break;
    }
    case Value::Double: {
        const std::uint64_t u = m_r.Uint(q, 8);
        double d = 0;
        std::memcpy(&d, &u, sizeof d);
        text = Format("value %g", d);
        q += 8;
        break;
    }
    case Value::Time48: {
        const std::uint64_t t = m_r.Uint(q, 6);
        text = "time " + TimeText(t, m_Convention) + Format(" (raw %llu)", static_cast<unsigned long long>(t));
        // A group 51 time is the CTO for relative stamps of later points in this fragment;
        // variation 2 is marked unsynchronized.
        if (type.nGroup == 51) {
            m_bCto = true;
            m_qwCto = t;
            if (type.nVariation == 2)
                text += " unsynchronized";
        }
        q += 6;
        break;
    }
    case Value::Delay:
        text = Format("delay %u %s", static_cast<unsigned>(m_r.Uint(q, 2)), type.nVariation == 1 ? "s" : "ms");
        q += 2;
        break;
    case Value::Crob: {
        // Eleven octets: the code, the count, the on time and off time of 4 octets each, then the
        // status; in the code, the low nibble is the operation, 0x10 is queue, 0x20 is clear, and
        // the top two bits go to CrobTripName.
        const int nCode = static_cast<int>(m_r.Uint(q, 1));
        const int nOp = nCode & 0x0F;
        const int nStatus = static_cast<int>(m_r.Uint(q + 10, 1)) & 0x7F;
        text = Format("code %02X %s %s%s%s, count %u, on %u ms, off %u ms, status %d %s", nCode,
                      CrobOperationName(nOp), CrobTripName(nCode >> 6),
                      (nCode & 0x10) != 0 ? " QUEUE" : "", (nCode & 0x20) != 0 ? " CLEAR" : "",
                      static_cast<unsigned>(m_r.Uint(q + 1, 1)), static_cast<unsigned>(m_r.Uint(q + 2, 4)),
                      static_cast<unsigned>(m_r.Uint(q + 6, 4)), nStatus, CrobStatusName(nStatus));
        q += 11;
        break;
    }
    }
    if (type.stamp == Stamp::Absolute) {
        const std::uint64_t t = m_r.Uint(q, 6);
        text += "  time " + EventTimeText(t, m_Convention) + Format(" (raw %llu)", static_cast<unsigned long long>(t));
        q += 6;
    } else if (type.stamp == Stamp::Relative) {
        const auto nRel = static_cast<unsigned>(m_r.Uint(q, 2));
        text += Format("  time CTO+%u ms", nRel);
        if (m_bCto)
            text += " = " + EventTimeText(m_qwCto + nRel, m_Convention);
        else
            text += " (no CTO before it)";
        q += 2;
    }
    // What follows the stamp: a status octet for group 41, a 4-octet interval and a units octet
    // for 50.4, and otherwise nExtra octets of interval in milliseconds.
    if (type.value == Value::Raw) {
        // all said
    } else if (type.nExtra > 0 && type.nGroup == 41) {
        const int nStatus = static_cast<int>(m_r.Uint(q, 1));
        text += Format("  status %d %s", nStatus, CrobStatusName(nStatus));
    } else if (type.nGroup == 50 && type.nVariation == 4) {
        text += Format("  interval %u, units %u", static_cast<unsigned>(m_r.Uint(q, 4)),
                       static_cast<unsigned>(m_r.Uint(q + 4, 1)));
    } else if (type.nExtra > 0) {
        text += Format("  interval %llu ms", static_cast<unsigned long long>(m_r.Uint(q, type.nExtra)));
    }
    // Flags::Status types show the low seven bits of the octet as a status code instead of flag
    // names.
    if (type.flags == Flags::Status) {
        text += Format("  status %d %s", nFlags & 0x7F, CrobStatusName(nFlags & 0x7F));
    } else if (type.flags != Flags::None) {
        text += Format("  flags %02X", nFlags);
        std::string names;
        for (int nBit = 0; nBit < 8; ++nBit) {
            const char* pszName = FlagName(type.flags, nBit);
            if ((nFlags >> nBit & 1) != 0 && *pszName != '\0' && std::strcmp(pszName, "STATE") != 0)
                names += names.empty() ? pszName : std::string("|") + pszName;
        }
        if (!names.empty())
            text += " " + names;
    }
    return text;
}

}  // namespace

AppInfo DecodeApplication(std::span<const std::uint8_t> fragment, TimeConvention convention)
{
    // A new decoder is made for each fragment, so a CTO from one fragment never reaches the next.
    AppInfo info;
    CAppDecoder(fragment, convention, info).Run();
    return info;
}

}  // namespace qdec
