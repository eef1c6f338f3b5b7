// Reads as a master makes them: each static group by its default variation and by a
// variation named, points by range, the events of classes 1, 2 and 3, and events limited
// by count. The points an answer holds are judged against the counts the engineer declared.
#include <algorithm>
#include <string>

#include "conform/Answers.h"
#include "conform/Check.h"
#include "conform/CheckKit.h"
#include "conform/Session.h"
#include "core/Translate.h"

using lang::translate;

namespace {

constexpr std::uint8_t kAll = 0x06, kRange8 = 0x00, kRange16 = 0x01, kCount8 = 0x07;

struct StaticGroup {
    int nGroup;
    int nVariation;  // the one a level 2 outstation answers when it is named
    int nPoints;
};

std::vector<StaticGroup> StaticGroups(const RtuAbilities& a)
{
    std::vector<StaticGroup> groups;
    for (const StaticGroup& g : {StaticGroup{1, 2, a.nBinaryInputs}, StaticGroup{30, 2, a.nAnalogInputs},
                                 StaticGroup{20, 1, a.nCounters}})
        if (g.nPoints > 0)
            groups.push_back(g);
    return groups;
}

std::string ObjectText(int nGroup, int nVariation) { return std::to_string(nGroup) + "." + std::to_string(nVariation); }

// A read of these objects, accepted as a response.
Accepted AskRead(CConformSession& s, const CheckSpan& span, const std::vector<std::uint8_t>& objects, bool bConfirm = true)
{
    std::vector<std::uint8_t> body(objects.size() + 1, kRead);
    std::copy(objects.begin(), objects.end(), body.begin() + 1);
    return AskAccepted(s, span, body, bConfirm);
}

// The points of the answer must be exactly nFirst..nLast of the group (of the variation
// when one is named, else of any), in order; the fault otherwise.
std::string PointsFault(const std::vector<AnsweredPoint>& points, const std::string& what, int nGroup,
                        int nVariation, int nFirst, int nLast)
{
    int nExpected = nFirst;
    for (const AnsweredPoint& p : points) {
        if (p.nGroup != nGroup || (nVariation != 0 && p.nVariation != nVariation))
            return lang::Fill(translate("Conformance", "读 %1 的响应含 %2 的点 %3"), what,
                              ObjectText(p.nGroup, p.nVariation), p.nIndex);
        if (p.nIndex != nExpected)
            return lang::Fill(translate("Conformance", "读 %1 的响应在点 %2 处给出点 %3"), what, nExpected, p.nIndex);
        ++nExpected;
    }
    if (nExpected != nLast + 1)
        return lang::Fill(translate("Conformance", "读 %1 得到 %2 个点, 应为 %3 个 (点 %4 到 %5)"), what,
                          nExpected - nFirst, nLast - nFirst + 1, nFirst, nLast);
    return {};
}

// Each static group read whole, by variation 0 (the RTU's choice) or by the one named.
CheckResult ReadStatic(CConformSession& s, bool bByVariation)
{
    const CheckSpan span(s);
    for (const StaticGroup& g : StaticGroups(s.Abilities())) {
        const int nVariation = bByVariation ? g.nVariation : 0;
        const std::string what = ObjectText(g.nGroup, nVariation);
        const Accepted read = AskRead(s, span, {static_cast<std::uint8_t>(g.nGroup), static_cast<std::uint8_t>(nVariation), kAll});
        if (read.verdict)
            return *read.verdict;
        if (const std::string fault = PointsFault(Points(read.answer), what, g.nGroup, nVariation, 0, g.nPoints - 1);
            !fault.empty())
            return span.Judge(fault);
    }
    return span.Result(Verdict::PASS);
}

CheckResult ReadStaticByDefault(CConformSession& s) { return ReadStatic(s, false); }
CheckResult ReadStaticByVariation(CConformSession& s) { return ReadStatic(s, true); }

// Binary inputs by an 8-bit range from point 1, analogs by a 16-bit range up to the last
// point, in one request.
CheckResult ReadByRange(CConformSession& s)
{
    const CheckSpan span(s);
    const RtuAbilities& a = s.Abilities();
    std::vector<std::uint8_t> objects;
    struct Asked {
        int nGroup, nFirst, nLast;
    };
    std::vector<Asked> asked;
    if (a.nBinaryInputs > 0) {
        const int nFirst = std::min(1, a.nBinaryInputs - 1), nLast = std::min({a.nBinaryInputs - 1, nFirst + 5, 255});
        objects.insert(objects.end(), {1, 0, kRange8, static_cast<std::uint8_t>(nFirst), static_cast<std::uint8_t>(nLast)});
        asked.push_back({1, nFirst, nLast});
    }
    if (a.nAnalogInputs > 0) {
        const int nLast = std::min(a.nAnalogInputs - 1, 0xFFFF), nFirst = std::max(0, nLast - 2);
        objects.insert(objects.end(), {30, 0, kRange16, static_cast<std::uint8_t>(nFirst & 0xFF),
                                       static_cast<std::uint8_t>(nFirst >> 8), static_cast<std::uint8_t>(nLast & 0xFF),
                                       static_cast<std::uint8_t>(nLast >> 8)});
        asked.push_back({30, nFirst, nLast});
    }
    std::string what;
    for (const Asked& x : asked)
        what += (what.empty() ? "" : ", ") + lang::Fill(translate("Conformance", "%1.0 点 %2 到 %3"), x.nGroup, x.nFirst, x.nLast);
    const Accepted read = AskRead(s, span, objects);
    if (read.verdict)
        return *read.verdict;
    const std::vector<AnsweredPoint> points = Points(read.answer);
    auto at = points.begin();
    for (const Asked& x : asked) {
        const auto end = std::find_if(at, points.end(), [&](const AnsweredPoint& p) { return p.nGroup != x.nGroup; });
        const std::string part = lang::Fill(translate("Conformance", "%1.0 点 %2 到 %3"), x.nGroup, x.nFirst, x.nLast);
        if (const std::string fault = PointsFault({at, end}, part, x.nGroup, 0, x.nFirst, x.nLast); !fault.empty())
            return span.Judge(fault);
        at = end;
    }
    if (at != points.end())
        return span.Judge(lang::Fill(translate("Conformance", "读 %1 的响应含 %2 的点 %3"), what,
                                     ObjectText(at->nGroup, at->nVariation), at->nIndex));
    return span.Result(Verdict::PASS);
}

bool IsStaticGroup(int nGroup)
{
    for (const int n : {1, 3, 10, 20, 21, 30, 31, 40})
        if (nGroup == n)
            return true;
    return false;
}

// Classes 1, 2 and 3 hold events only. The events are left unconfirmed: they wait for the
// checks of events that follow.
CheckResult ReadEventClasses(CConformSession& s)
{
    const CheckSpan span(s);
    const Accepted read = AskRead(s, span, {60, 2, kAll, 60, 3, kAll, 60, 4, kAll}, false);
    if (read.verdict)
        return *read.verdict;
    for (const AnsweredPoint& p : Points(read.answer))
        if (IsStaticGroup(p.nGroup))
            return span.Judge(lang::Fill(translate("Conformance", "类 1/2/3 的响应含静态对象 %1 的点 %2"),
                                         ObjectText(p.nGroup, p.nVariation), p.nIndex));
    return span.Result(Verdict::PASS);
}

// Each event class read with a count of one: never more than one event, and one when the
// class has any. Unconfirmed, so the events stay for the checks after.
CheckResult ReadEventsByCount(CConformSession& s)
{
    const CheckSpan span(s);
    bool bAnyEvent = false;
    for (std::uint8_t byClass = 2; byClass <= 4; ++byClass) {
        const std::string what = lang::Fill(translate("Conformance", "60.%1 限 1 个"), byClass);
        const Accepted read = AskRead(s, span, {60, byClass, kCount8, 1}, false);
        if (read.verdict)
            return *read.verdict;
        const std::vector<AnsweredPoint> points = Points(read.answer);
        const auto nEvents = std::count_if(points.begin(), points.end(),
                                           [](const AnsweredPoint& p) { return p.nGroup != 51 && p.nGroup != 52; });
        if (nEvents > 1)
            return span.Judge(lang::Fill(translate("Conformance", "读 %1 得到 %2 个事件"), what, nEvents));
        bAnyEvent = bAnyEvent || nEvents == 1;
    }
    if (!bAnyEvent)
        return span.Result(Verdict::INCOMPLETE, translate("Conformance", "RTU 没有待送的事件: 在现场使一个输入变化后再测"));
    return span.Result(Verdict::PASS);
}

bool Always(const RtuAbilities&) { return true; }
bool LevelTwo(const RtuAbilities& a) { return a.nSubsetLevel >= 2; }
bool LevelTwoWithInputs(const RtuAbilities& a) { return a.nSubsetLevel >= 2 && (a.nBinaryInputs > 0 || a.nAnalogInputs > 0); }

}  // namespace

void AddReadChecks(std::vector<ConformCheck>& checks)
{
    const ConformCheck reads[] = {
        {"app.read-static-default", QT_TRANSLATE_NOOP("Conformance", "按缺省变体读静态对象"),
         QT_TRANSLATE_NOOP("Conformance", "读 1.0, 30.0, 20.0 (全部点) 得到该组的全部点, 点数与声明的相同, 点号连续"),
         Always, ReadStaticByDefault},
        {"app.read-static-variation", QT_TRANSLATE_NOOP("Conformance", "按指定变体读静态对象"),
         QT_TRANSLATE_NOOP("Conformance", "读 1.2, 30.2, 20.1 (全部点) 以所指定的变体回答全部点"), LevelTwo,
         ReadStaticByVariation},
        {"app.read-range", QT_TRANSLATE_NOOP("Conformance", "按范围读"),
         QT_TRANSLATE_NOOP("Conformance", "一个请求中按 8 位范围 (限定词 00) 读遥信, 按 16 位范围 (限定词 01) 读最后几个遥测, 恰好得到所请求的点"),
         LevelTwoWithInputs, ReadByRange},
        {"app.read-event-classes", QT_TRANSLATE_NOOP("Conformance", "召唤类 1/2/3 数据"),
         QT_TRANSLATE_NOOP("Conformance", "读 60.2, 60.3, 60.4 以 RESPONSE 回答, 只含事件对象"), Always, ReadEventClasses},
        {"app.read-events-count", QT_TRANSLATE_NOOP("Conformance", "限定数量读事件"),
         QT_TRANSLATE_NOOP("Conformance", "以限定词 07 数量 1 读各类事件, 每次最多得到 1 个事件"), LevelTwo, ReadEventsByCount},
    };
    checks.insert(checks.end(), std::begin(reads), std::end(reads));
}
