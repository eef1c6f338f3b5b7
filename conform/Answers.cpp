/*
 * Reads an RTU's answer for the conformance checks. It turns transport faults into an incomplete
 * verdict, finds the first solicited-response rule an answer breaks, and sends a request and
 * judges the reply in a single step with AskAccepted. It also lists a response's events as
 * strings, with the variation left out of each, and its points as group, variation and index,
 * using the application decoder.
 */
#include "conform/Answers.h"

#include <algorithm>
#include <cstdio>
#include <regex>

#include "core/Translate.h"
#include "decode/Application.h"
#include "decode/Link.h"
#include "proto/AppControl.h"

using lang::translate;

namespace {

// "[122] value 1  time CTO+2003 ms = 01:50:22.162  flags 81 ONLINE" and "[122] value 1  time
// 01:50:22.162 (raw 1043422162)  flags 81 ONLINE" name one event: its point, its value, the
// time it happened and its flags, whatever variation carried it.
std::string EventIdentity(const std::string& text)
{
    // The lazy match takes the first clock in the text, and the optional raw count is dropped.
    // Both examples above therefore become "time 01:50:22.162".
    static const std::regex time(R"(time .*?(\d\d:\d\d:\d\d\.\d\d\d)( \(raw \d+\))?)");
    return std::regex_replace(text, time, "time $1");
}

}  // namespace

std::optional<CheckResult> TransportBroken(const CheckSpan& span, const CConformSession::Answer& answer)
{
    // Only the first transport fault is quoted, as the reason the check is incomplete.
    if (answer.TransportFaults.empty())
        return std::nullopt;
    return span.Result(Verdict::INCOMPLETE,
                       lang::Fill(translate("Conformance", "传输层有错, 无法判断: %1"), answer.TransportFaults.front()));
}

std::string ResponseFault(const CConformSession::Answer& answer, std::uint8_t bySeq, int nAnswerMs)
{
    // An answer with no fragments is blamed on a corrupt frame if one arrived, and otherwise on
    // silence for the given wait.
    if (answer.Fragments.empty() && !answer.BadCrcFrames.empty())
        return SpoiltFrameText(answer.BadCrcFrames.front());
    if (answer.Fragments.empty())
        return lang::Fill(translate("Conformance", "没有响应 (等待了 %1 ms)"), nAnswerMs);
    for (std::size_t i = 0; i < answer.Fragments.size(); ++i) {
        const std::vector<std::uint8_t>& f = answer.Fragments[i];
        // Four bytes are needed for the control byte, the function code and both IIN octets.
        // AskAccepted relies on this to read byte 3 as IIN2.
        if (f.size() < 4)
            return lang::Fill(translate("Conformance", "响应短于 4 字节: %1"), qdec::HexText(f));
        if (f[1] != kResponse)
            return lang::Fill(translate("Conformance", "功能码 %1, 应为 81 (RESPONSE)"), HexOctet(f[1]));
        const bool bFir = (f[0] & ac::FIR) != 0, bFin = (f[0] & ac::FIN) != 0;
        // FIR may be set only on the first fragment and FIN only on the last. For 3 fragments,
        // that means FIR on fragment 1 and FIN on fragment 3. A single fragment needs both.
        if (bFir != (i == 0) || bFin != (i + 1 == answer.Fragments.size()))
            return lang::Fill(translate("Conformance", "第 %1 个响应片段的应用控制字节 %2: FIR/FIN 不对"), i + 1,
                              HexOctet(f[0]));
        // Only the first fragment has to echo the request's sequence number.
        if (i == 0 && (f[0] & ac::SEQ) != bySeq)
            return lang::Fill(translate("Conformance", "响应序号 %1, 应与请求的序号 %2 相同"), f[0] & ac::SEQ, bySeq);
        if ((f[0] & ac::UNS) != 0)
            return lang::Fill(translate("Conformance", "应用控制字节 %1: 召唤的响应带 UNS"), HexOctet(f[0]));
    }
    return {};
}

Accepted AskAccepted(CConformSession& s, const CheckSpan& span, const std::vector<std::uint8_t>& body, bool bConfirm,
                     std::uint8_t byRefused)
{
    Accepted accepted;
    // The sequence number is taken before the request is built, so ResponseFault can compare the
    // response with the same number.
    const std::uint8_t bySeq = s.NextSeq();
    accepted.answer = s.Ask(AppRequest(bySeq, body), bConfirm);
    if (auto broken = TransportBroken(span, accepted.answer))
        accepted.verdict = broken;
    else if (const std::string fault = ResponseFault(accepted.answer, bySeq, s.Abilities().nAnswerMs); !fault.empty())
        accepted.verdict = span.Judge(fault);
    else if (const std::uint8_t byIin2 = accepted.Response()[3]; (byIin2 & byRefused) != 0)
        accepted.verdict = span.Judge(lang::Fill(translate("Conformance", "IIN2 %1: 请求 %2 被拒绝"), HexOctet(byIin2),
                                                 qdec::HexText({body.data(), std::min<std::size_t>(body.size(), 7)})));
    return accepted;
}

std::vector<std::uint8_t> ReadEvents(std::uint8_t bySeq)
{
    // Objects 60.2, 60.3 and 60.4 with qualifier 0x06 ask for all events of classes 1, 2 and 3.
    return AppRequest(bySeq, {kRead, 60, 2, 0x06, 60, 3, 0x06, 60, 4, 0x06});
}


std::set<std::string> Events(const CConformSession::Answer& answer)
{
    std::set<std::string> events;
    for (const std::vector<std::uint8_t>& fragment : answer.Fragments) {
        std::string group;
        for (const qdec::Item& item : qdec::DecodeApplication(fragment, qdec::TimeConvention::Utc).Items) {
            // A depth-2 item names an object header, and its text up to the first dot is the
            // group, so "2.2 …" gives "2".
            if (item.nDepth == 2) {
                group = item.Text.substr(0, item.Text.find('.'));
            } else if (item.nDepth == 3 && !group.empty() && group != "60" && group != "51") {
                events.insert(group + " " + EventIdentity(item.Text));
            }
        }
    }
    return events;
}

std::vector<AnsweredPoint> Points(const CConformSession::Answer& answer)
{
    std::vector<AnsweredPoint> points;
    for (const std::vector<std::uint8_t>& fragment : answer.Fragments) {
        int nGroup = -1, nVariation = -1;
        for (const qdec::Item& item : qdec::DecodeApplication(fragment, qdec::TimeConvention::Utc).Items) {
            // A header that does not parse as group.variation clears both values, so the items
            // under it are skipped until the next header.
            if (item.nDepth == 2 && std::sscanf(item.Text.c_str(), "%d.%d", &nGroup, &nVariation) != 2)
                nGroup = nVariation = -1;
            int nIndex = 0;
            // The group and variation carry over to every depth-3 item until the next header, and
            // they reset at each fragment.
            if (item.nDepth == 3 && nGroup >= 0 && std::sscanf(item.Text.c_str(), "[%d]", &nIndex) == 1)
                points.push_back({nGroup, nVariation, nIndex});
        }
    }
    return points;
}
