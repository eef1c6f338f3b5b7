/*
 * Turns the simulated database into DNP3 response objects and packs those objects into fragments.
 * Static points go out as range-qualified objects and buffered events as index-qualified runs,
 * each object cut so that its estimated size stays within options.nMaxObject. PackFragments then
 * fills fragments in order and never splits an object. Each event written puts its id on its
 * object, so the caller can mark exactly those events sent.
 */
#include "sim/ResponseBuilder.h"

#include <algorithm>

#include "proto/Objects.h"

namespace {

constexpr std::uint8_t kOnline = 0x01;
// Objects are cut as if the wide headers were used, so choosing the compact form only ever makes
// them shorter than planned.
constexpr std::size_t kWideRangeHeader = 7;    // group, variation, 0x01, start, stop
constexpr std::size_t kWideIndexedHeader = 5;  // group, variation, 0x28, count
constexpr std::size_t kCtoSize = 10;           // 51.1 with count 1 and its time

void Put16(std::vector<std::uint8_t>& out, unsigned n)
{
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t n)
{
    Put16(out, n & 0xFFFF);
    Put16(out, n >> 16);
}

// Writes the low 48 bits, bits 0 to 31 first and then 32 to 47; anything above bit 47 is lost.
void PutTime(std::vector<std::uint8_t>& out, std::uint64_t qwMs)
{
    Put32(out, static_cast<std::uint32_t>(qwMs));
    Put16(out, static_cast<unsigned>(qwMs >> 32) & 0xFFFF);
}

void RangeHeader(std::vector<std::uint8_t>& out, bool bCompact, int nGroup, int nVar, int nStart, int nStop)
{
    out.insert(out.end(), {static_cast<std::uint8_t>(nGroup), static_cast<std::uint8_t>(nVar)});
    // One-octet start and stop (qualifier 0x00) need both compact mode and a stop that fits in an
    // octet; points 250 to 300, for example, always take qualifier 0x01.
    if (bCompact && nStop <= 0xFF) {
        out.insert(out.end(), {0x00, static_cast<std::uint8_t>(nStart), static_cast<std::uint8_t>(nStop)});
        return;
    }
    out.push_back(0x01);
    Put16(out, static_cast<unsigned>(nStart));
    Put16(out, static_cast<unsigned>(nStop));
}

// Returns the width of the indexes that follow.
int IndexedHeader(std::vector<std::uint8_t>& out, bool bCompact, int nGroup, int nVar, std::size_t nCount,
                  int nMaxIndex)
{
    out.insert(out.end(), {static_cast<std::uint8_t>(nGroup), static_cast<std::uint8_t>(nVar)});
    // Qualifier 0x17 needs the count and every index to fit in one octet. The returned width must
    // be handed to PutIndex for each index of the object.
    if (bCompact && nMaxIndex <= 0xFF && nCount <= 0xFF) {
        out.insert(out.end(), {0x17, static_cast<std::uint8_t>(nCount)});
        return 1;
    }
    out.push_back(0x28);
    Put16(out, static_cast<unsigned>(nCount));
    return 2;
}

void PutIndex(std::vector<std::uint8_t>& out, int nWidth, int nIndex)
{
    if (nWidth == 1)
        out.push_back(static_cast<std::uint8_t>(nIndex));
    else
        Put16(out, static_cast<unsigned>(nIndex));
}

// Octets of one event after its index.
std::size_t EventBody(SimEvent::Kind kind, int nBinaryVar)
{
    if (kind == SimEvent::ANALOG)
        return 3;  // flag, 16-bit value
    // For binaries this is the flag alone (variation 1), flag and a 48-bit time (2), or flag and a
    // 16-bit relative time (3 and any other variation).
    return nBinaryVar == 1 ? 1 : nBinaryVar == 2 ? 7 : 3;
}

// One object of a run of events of one kind.
ResponseObject EventObject(const std::vector<SimEvent>& run, int nBinaryVar, const ResponseOptions& options)
{
    ResponseObject object;
    std::vector<std::uint8_t>& out = object.Octets;
    const SimEvent::Kind kind = run.front().kind;
    const std::uint64_t qwCto = run.front().qwTime;
    // Relative times need a CTO object carrying the run's first event time ahead of the events. It
    // is variation 1 when the clock is synced and 2 otherwise, and both objects travel in one
    // ResponseObject.
    if (kind == SimEvent::BINARY && nBinaryVar == 3) {
        out.insert(out.end(), {51, static_cast<std::uint8_t>(options.bClockSynced ? 1 : 2), 0x07, 0x01});
        PutTime(out, qwCto);
    }
    int nMaxIndex = 0;
    for (const SimEvent& e : run)
        nMaxIndex = std::max(nMaxIndex, e.nPoint);
    const int nWidth = IndexedHeader(out, options.bCompact, kind == SimEvent::ANALOG ? 32 : 2,
                                     kind == SimEvent::ANALOG ? 2 : nBinaryVar, run.size(), nMaxIndex);
    for (const SimEvent& e : run) {
        PutIndex(out, nWidth, e.nPoint);
        if (kind == SimEvent::ANALOG) {
            out.push_back(kOnline);
            // The cast keeps the low 16 bits, so -5000 goes out as 0xEC78.
            Put16(out, static_cast<std::uint16_t>(e.nValue));
        } else {
            // The online flag is bit 0 and the state is bit 7, so a binary that went to 1 is sent
            // as 0x81.
            out.push_back(static_cast<std::uint8_t>(kOnline | (e.nValue << 7)));
            if (nBinaryVar == 2)
                PutTime(out, e.qwTime);
            else if (nBinaryVar == 3)
                Put16(out, static_cast<unsigned>(e.qwTime - qwCto));
        }
        object.EventIds.push_back(e.nId);
    }
    return object;
}

}  // namespace

namespace {

// The variation the analog outputs' status goes in when none is asked: the narrowest that
// holds every value as it was set.
std::uint8_t AnalogOutputStatusVar(const CSimDatabase& db)
{
    // Tries 2, then 1, 3 and 4 and never goes back, so a later point can only widen the choice.
    // Variation 4 is kept whether or not a value fits, and with no setpoints the result is 2.
    std::uint8_t byVar = 2;
    for (int i = 0; i < db.YtCount(); ++i)
        while (byVar != 4 && !obj::AnalogOutputFits(byVar, db.Yt(i)))
            byVar = byVar == 2 ? 1 : byVar == 1 ? 3 : 4;
    return byVar;
}

// Binary output status (10.2) and analog output status (40.1 to 40.4): a flag octet, then
// for the analogs the value in the variation's form.
bool AddOutputStatus(const CSimDatabase& db, std::uint8_t byGroup, std::uint8_t byVar, int nFirst, int nLast,
                     const ResponseOptions& options, std::vector<ResponseObject>& out)
{
    const bool bBinary = byGroup == 10;
    const std::uint8_t byShown = bBinary ? 2 : byVar == 0 ? AnalogOutputStatusVar(db) : byVar;
    if ((bBinary && byVar != 0 && byVar != 2) || (!bBinary && obj::AnalogOutputSize(byShown) == 0))
        return false;
    const int nCount = bBinary ? db.YkCount() : db.YtCount();
    nFirst = std::max(nFirst, 0);
    // Clamping trims a range that runs past the points; a range wholly outside them leaves nFirst
    // > nLast, adds no object and still returns true.
    nLast = std::min(nLast, nCount - 1);
    // The status octet of 41.x is the flag octet of 40.x, in front instead of behind.
    const std::size_t nSize = bBinary ? 1 : static_cast<std::size_t>(obj::AnalogOutputSize(byShown));
    const std::size_t nRoom = options.nMaxObject > kWideRangeHeader ? options.nMaxObject - kWideRangeHeader : 1;
    const int nPerObject = std::max(1, static_cast<int>(nRoom / nSize));
    for (int nStart = nFirst; nStart <= nLast; nStart += nPerObject) {
        const int nStop = std::min(nLast, nStart + nPerObject - 1);
        ResponseObject object;
        std::vector<std::uint8_t>& o = object.Octets;
        RangeHeader(o, options.bCompact, byGroup, byShown, nStart, nStop);
        for (int i = nStart; i <= nStop; ++i) {
            if (bBinary) {
                o.push_back(static_cast<std::uint8_t>(kOnline | (db.Yk(i) << 7)));
                continue;
            }
            obj::Octets block;
            obj::Write(block, obj::AnalogOutput{byShown, db.Yt(i), 0});
            o.push_back(kOnline);
            // The block's last octet is dropped and the online flag goes in front, so each point
            // takes the same nSize octets as its block.
            o.insert(o.end(), block.begin(), block.end() - 1);
        }
        out.push_back(std::move(object));
    }
    return true;
}

}  // namespace

bool AddStaticObjects(const CSimDatabase& db, std::uint8_t byGroup, std::uint8_t byVar, int nFirst, int nLast,
                      const ResponseOptions& options, std::vector<ResponseObject>& out)
{
    if (byGroup == 10 || byGroup == 40)
        return AddOutputStatus(db, byGroup, byVar, nFirst, nLast, options, out);
    int nCount = 0;
    int nVar = byVar;
    std::size_t nSize = 0;  // octets a point takes; 0: packed, eight to an octet
    // With variation 0 the defaults are 1.2 (flag form), 20/21.1 (32-bit with flag, 5 octets) and
    // 30.2 (16-bit with flag, 3 octets).
    switch (byGroup) {
    case 1:
        nCount = db.YxCount();
        nVar = byVar == 0 ? 2 : byVar;
        nSize = nVar == 1 ? 0 : 1;
        break;
    case 20:
    case 21:
        nCount = db.YmCount();
        nVar = byVar == 0 ? 1 : byVar;
        nSize = nVar == 1 ? 5 : 3;
        break;
    case 30:
        nCount = db.YcCount();
        nVar = byVar == 0 ? 2 : byVar;
        nSize = 3;
        break;
    default:
        return false;
    }
    if ((byGroup == 1 && nVar > 2) || ((byGroup == 20 || byGroup == 21) && nVar > 2) || (byGroup == 30 && nVar != 2))
        return false;
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, nCount - 1);
    const std::size_t nRoom = options.nMaxObject > kWideRangeHeader ? options.nMaxObject - kWideRangeHeader : 1;
    // Packed inputs go eight to an octet, so an object always starts on a whole octet.
    const int nPerObject = nSize == 0 ? static_cast<int>(nRoom) * 8 : std::max(1, static_cast<int>(nRoom / nSize));
    for (int nStart = nFirst; nStart <= nLast; nStart += nPerObject) {
        const int nStop = std::min(nLast, nStart + nPerObject - 1);
        ResponseObject object;
        std::vector<std::uint8_t>& o = object.Octets;
        RangeHeader(o, options.bCompact, byGroup, nVar, nStart, nStop);
        if (byGroup == 1 && nVar == 1) {
            for (int i = nStart; i <= nStop; i += 8) {
                std::uint8_t by = 0;
                // Bit b holds point i+b; the last octet of a range that is not a multiple of eight
                // is padded with zero bits.
                for (int b = 0; b < 8 && i + b <= nStop; ++b)
                    by = static_cast<std::uint8_t>(by | (db.Yx(i + b) << b));
                o.push_back(by);
            }
        }
        for (int i = nStart; i <= nStop && !(byGroup == 1 && nVar == 1); ++i) {
            if (byGroup == 1) {
                o.push_back(static_cast<std::uint8_t>(kOnline | (db.Yx(i) << 7)));
                continue;
            }
            o.push_back(kOnline);
            if (byGroup == 30)
                Put16(o, static_cast<std::uint16_t>(db.Yc(i)));
            else if (nVar == 1)
                Put32(o, byGroup == 20 ? db.Ym(i) : db.Frozen(i));
            else
                Put16(o, (byGroup == 20 ? db.Ym(i) : db.Frozen(i)) & 0xFFFF);
        }
        out.push_back(std::move(object));
    }
    return true;
}

void AddEventObjects(const std::vector<SimEvent>& events, int nBinaryVar, const ResponseOptions& options,
                     std::vector<ResponseObject>& out)
{
    std::vector<SimEvent> run;
    std::size_t nRunSize = 0;
    auto flush = [&] {
        if (!run.empty())
            out.push_back(EventObject(run, nBinaryVar, options));
        run.clear();
    };
    for (const SimEvent& e : events) {
        // The estimate counts two-octet indexes, so the real object is never bigger than it.
        const std::size_t nEach = 2 + EventBody(e.kind, nBinaryVar);
        const bool bRelative = e.kind == SimEvent::BINARY && nBinaryVar == 3;
        // Example: with nMaxObject 50 and binary variation 2, each event takes 9 octets after a
        // 5-octet header. Five events fit in 50 octets, and the sixth starts a new object.
        const bool bBreak = !run.empty() &&
                            (run.front().kind != e.kind || nRunSize + nEach > options.nMaxObject ||
                             (bRelative && e.qwTime - run.front().qwTime > 0xFFFF));
        if (bBreak)
            flush();
        if (run.empty())
            nRunSize = kWideIndexedHeader + (bRelative ? kCtoSize : 0);
        run.push_back(e);
        nRunSize += nEach;
    }
    flush();
}

std::vector<std::vector<ResponseObject>> PackFragments(const std::vector<ResponseObject>& objects,
                                                       std::size_t nFragment)
{
    std::vector<std::vector<ResponseObject>> fragments(1);
    // Keeps four octets for the response's application header: control, function and the two IIN
    // octets.
    std::size_t nUsed = 4;
    for (const ResponseObject& object : objects) {
        // An object larger than nFragment goes alone into a fragment. Example with nFragment 100:
        // objects of 60, 50 and 30 octets reach 64, then 114 breaks, giving fragments [60] and
        // [50, 30].
        if (nUsed + object.Octets.size() > nFragment && !fragments.back().empty()) {
            fragments.emplace_back();
            nUsed = 4;
        }
        fragments.back().push_back(object);
        nUsed += object.Octets.size();
    }
    // At least one fragment is returned; it is empty when there are no objects.
    return fragments;
}
