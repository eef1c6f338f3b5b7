#include "dnp3/ControlJudge.h"

#include <algorithm>

#include "proto/AppControl.h"
#include "proto/FunctionCodes.h"
#include "dnp3/IinWatch.h"

namespace {

constexpr std::size_t kIinEnd = 4;         // objects of a response start after control, function, IIN
constexpr std::size_t kStatusOffset = 17;  // of the control relay output block's header and object
constexpr std::uint8_t kCrobGroup = 12;
constexpr std::uint8_t kIndex16 = 0x28;    // 16-bit count, 16-bit index before each block

}  // namespace

std::string DescribeControlBlock(const std::vector<std::uint8_t>& objects)
{
    if (objects.size() < 8 || objects[0] != kCrobGroup || objects[2] != kIndex16)
        return {};
    const int nPoint = objects[5] | (objects[6] << 8);
    // The trip/close field of the control code: 01 close, 10 trip.
    const char* pszAction = (objects[7] & 0xC0) == 0x80 ? "分" : "合";
    return "点号=" + std::to_string(nPoint) + " " + pszAction;
}

std::vector<std::string> CControlJudge::OnControlSent(std::uint8_t byFunc, std::uint8_t bySeq,
                                                      const std::uint8_t* pObjects, int nLength, std::int64_t nNowMs,
                                                      bool bAgain)
{
    const std::vector<std::uint8_t> objects(pObjects, pObjects + std::max(nLength, 0));
    if (bAgain && m_bAwaited && m_byFunc == byFunc && m_Objects == objects) {
        m_bySeq = bySeq;  // its answer carries the new sequence; the deadline stays
        return {};
    }
    std::vector<std::string> lines = TellTimedOut();
    m_byFunc = byFunc;
    m_bySeq = bySeq;
    m_Objects = objects;
    m_bAwaited = true;
    m_nDeadlineMs = nNowMs + kAnswerLimitMs;
    if (byFunc == fc::SELECT)
        m_SelectOutcome = SelectOutcome::AWAITED;
    return lines;
}

std::vector<std::string> CControlJudge::OnRequestSent(std::uint8_t bySeq)
{
    return m_bAwaited && m_bySeq == bySeq ? TellTimedOut() : std::vector<std::string>{};
}

bool CControlJudge::IsEcho(const std::vector<std::uint8_t>& fragment) const
{
    return m_bAwaited && !fragment.empty() && (fragment[0] & ac::FIR) != 0 && (fragment[0] & ac::SEQ) == m_bySeq;
}

bool CControlJudge::IsLateEcho(const std::vector<std::uint8_t>& fragment, std::uint8_t byRequestSeq) const
{
    return IsEcho(fragment) && byRequestSeq != m_bySeq && fragment.size() > kIinEnd &&
           fragment[kIinEnd] == kCrobGroup;
}

std::string CControlJudge::TakeEcho(const std::vector<std::uint8_t>& fragment, bool bLate)
{
    m_bAwaited = false;
    const bool bSelect = m_byFunc == fc::SELECT;
    const bool bSameBlock = fragment.size() > kIinEnd + kStatusOffset && m_Objects.size() > kStatusOffset &&
                            std::equal(m_Objects.begin(), m_Objects.begin() + kStatusOffset, fragment.begin() + kIinEnd);
    const char* pszFailed = bSelect ? "遥控选点失败 !" : "遥控执行失败 !";
    if (!bSameBlock) {
        // No echo of the block sent; an IIN may say why the RTU refused it.
        m_IinRefusal = fragment.size() >= kIinEnd ? IinRefusal(fragment[3]) : "";
        if (bSelect)
            m_SelectOutcome = m_IinRefusal.empty() ? SelectOutcome::MISMATCH : SelectOutcome::REFUSED_BY_IIN;
        return OutcomeLine(pszFailed, m_IinRefusal.empty() ? "返校不符" : m_IinRefusal);
    }
    const std::uint8_t byStatus = fragment[kIinEnd + kStatusOffset];
    if (bSelect) {
        m_bySelectStatus = byStatus;
        if (byStatus != 0)
            m_SelectOutcome = SelectOutcome::REFUSED;
        else
            m_SelectOutcome = bLate ? SelectOutcome::LATE : SelectOutcome::CONFIRMED;
    }
    if (byStatus != 0)
        return OutcomeLine(pszFailed, "状态=" + std::to_string(byStatus));
    return OutcomeLine(bSelect ? "遥控选点成功 !" : "遥控执行成功 !");
}

std::vector<std::string> CControlJudge::CheckDeadline(std::int64_t nNowMs)
{
    return m_bAwaited && nNowMs >= m_nDeadlineMs ? TellTimedOut() : std::vector<std::string>{};
}

std::vector<std::string> CControlJudge::Abandon() { return TellTimedOut(); }

std::vector<std::string> CControlJudge::TellTimedOut()
{
    if (!m_bAwaited)
        return {};
    m_bAwaited = false;
    return {OutcomeLine(m_byFunc == fc::SELECT ? "遥控选点超时 !" : "遥控执行超时 !")};
}

CControlJudge::OperateVerdict CControlJudge::JudgeOperate()
{
    OperateVerdict verdict;
    if (m_byFunc == fc::SELECT)
        verdict.lines = TellTimedOut();  // the select's outcome comes before the operate's
    std::string why;
    switch (m_SelectOutcome) {
    case SelectOutcome::CONFIRMED:
        verdict.bSend = true;
        return verdict;
    case SelectOutcome::REFUSED:
        why = "遥控选点返校状态 " + std::to_string(m_bySelectStatus) + ", 遥控执行已取消 !";
        break;
    case SelectOutcome::REFUSED_BY_IIN:
        why = "遥控选点被拒绝: " + m_IinRefusal + ", 遥控执行已取消 !";
        break;
    case SelectOutcome::MISMATCH:
        why = "遥控选点返校不符, 遥控执行已取消 !";
        break;
    case SelectOutcome::LATE:
        // The IIN read that went between makes a strict RTU refuse the operate anyway.
        why = "遥控选点返校超时, 遥控执行已取消 !";
        break;
    case SelectOutcome::AWAITED:
    default:
        why = "遥控选点无返校, 遥控执行已取消 !";
        break;
    }
    verdict.lines.push_back(OutcomeLine(why));
    return verdict;
}

std::string CControlJudge::OutcomeLine(const std::string& outcome, const std::string& detail) const
{
    std::string line = outcome;
    if (const std::string block = DescribeControlBlock(m_Objects); !block.empty())
        line += " " + block;
    if (!detail.empty())
        line += " " + detail;
    return line;
}
