// The application step: one request outstanding at a time. Confirms go first, then a
// failed request is tried again (or given up), then the answer is waited for; only then
// does the planner say what to ask next.
#include "dnp3/AppProcedure.h"

#include <algorithm>
#include <utility>

#include "commands/CommandQueue.h"
#include "core/EngineEvents.h"
#include "core/EngineStatus.h"
#include "core/ResponseList.h"
#include "proto/AppControl.h"
#include "proto/FunctionCodes.h"
#include "proto/Objects.h"

namespace {

constexpr std::uint8_t kIin1Restart = 0x80;

bool IsUnsolicited(const CTransport::Result& result)
{
    return !result.bFailed && result.Fragment.size() >= 2 && result.Fragment[1] == fc::UNSOLICITED_RESPONSE;
}

}  // namespace

CAppProcedure::CAppProcedure(CTransport& transport, CLinkLayer& link, IHost& host, const EngineSettings& settings,
                             std::int64_t nNowMs)
    : m_Transport(transport), m_Link(link), m_Host(host), m_Settings(settings), m_Planner(nNowMs)
{
}

CAppProcedure::~CAppProcedure()
{
    Report(m_ControlJudge.Abandon());  // its answer can no longer come
}

void CAppProcedure::Restart()
{
    m_App = CAppLayer();
    m_NextTry = CAppLayer::Try::NEW;
    m_bRetrying = false;
    Report(m_ControlJudge.Abandon());  // its answer went with the old connection
    m_Planner.Restart();
    m_HandOver = HandOver::NONE;
    m_IinWatch = CIinWatch();
    m_nRestartWaitUntilMs = -1;
    m_byUnsolEnabled = 0;
    m_LastUnsolicited.clear();
}

CAppProcedure::Duty CAppProcedure::NextDuty() const
{
    if (m_App.ConfirmDue() || m_App.UnsolicitedConfirmDue())
        return Duty::CONFIRM;
    if (m_App.GetState() == CAppLayer::State::FAILED)
        return Duty::RETRY;
    if (m_App.IsWaiting())
        return Duty::AWAIT;
    return Duty::NEXT_REQUEST;
}

bool CAppProcedure::WantsStep(bool bLinkCanSend) const
{
    if (m_nRestartWaitUntilMs >= 0 && NextDuty() != Duty::CONFIRM)
        return false;  // its end is a time-out, checked at every poll
    // Each of these moves on in one step, so the poll thread's burst of steps ends.
    if (m_App.IsWaiting())
        return m_Transport.HasResults();  // a fragment that may be the answer
    if (!bLinkCanSend)
        return false;
    return NextDuty() != Duty::NEXT_REQUEST || m_Planner.HasRequests();
}

void CAppProcedure::ReceiveStep()
{
    const std::optional<std::uint8_t> byAppCtrl = m_Transport.ReceiveStep();
    if (byAppCtrl)
        m_App.OnFlowing(*byAppCtrl, MonotonicMs());
}

void CAppProcedure::Step(const ClockReading& now)
{
    Report(m_ControlJudge.CheckDeadline(now.nMonoMs));
    if (RestartWaitStep(now.nMonoMs) && NextDuty() != Duty::CONFIRM)
        return;  // the RTU is restarting: nothing is asked of it
    TakeUnsolicited();
    switch (NextDuty()) {
    case Duty::CONFIRM:
        SendDueConfirm();
        return;
    case Duty::RETRY:
        RetryOrGiveUp();
        if (NextDuty() != Duty::NEXT_REQUEST)
            return;
        break;  // given up: the planner goes on
    case Duty::AWAIT:
        WaitStep(now.nMonoMs);
        return;
    case Duty::NEXT_REQUEST:
        break;
    }
    TakeLateControlEchoes();
    m_Planner.Plan(now, m_Settings.nScanPeriod, m_Settings.bAutomatic, m_Settings.bByObject, m_Settings.byUnsolClasses);
    SendNextRequest();
}

void CAppProcedure::SendDueConfirm()
{
    // Sent now, or held back while the link is busy.
    if (m_App.ConfirmDue()) {
        if (SendConfirm() == 0)
            m_App.OnConfirmSent();
    } else if (SendUnsolicitedConfirm() == 0) {
        m_App.OnUnsolicitedConfirmSent();
    }
}

void CAppProcedure::TakeUnsolicited()
{
    // Whatever the master is doing, an unsolicited response of a class it enabled is
    // confirmed, with UNS and its own sequence, or the RTU repeats it for ever. Once
    // confirmed its events are gone from the RTU, so they are placed like a response's
    // objects, once: a repeat whose confirm was lost is confirmed again and not taken twice.
    // While none is enabled they are left unconfirmed (the events stay at the RTU for the
    // polls), but for the null response an RTU sends when it starts.
    for (const CTransport::Result& result : m_Transport.TakeIf(IsUnsolicited)) {
        const std::vector<std::uint8_t>& fragment = result.Fragment;
        const bool bNull = fragment.size() <= 4;  // no objects beyond the IIN
        if (m_byUnsolEnabled == 0 && !bNull)
            continue;
        if ((fragment[0] & ac::CON) != 0)
            m_App.AskUnsolicitedConfirm(fragment[0] & ac::SEQ);
        m_Host.OnAnswered();
        if (fragment == m_LastUnsolicited)
            continue;
        m_LastUnsolicited = fragment;
        WatchIndications(fragment, true);
        if (!bNull)
            PushResponse(ToResponseElement(fragment.data(), static_cast<int>(fragment.size())));
    }
}

void CAppProcedure::FollowUnsolicitedSwitch(const std::vector<std::uint8_t>& fragment)
{
    // The classes the request named, taken once the RTU answered without refusing it.
    if (fragment.size() < 4 || IinRefusalBit(fragment[3]) >= 0 || m_RequestSent.size() < 2)
        return;
    std::uint8_t byClasses = 0;
    std::size_t p = 2;
    while (const std::optional<obj::Header> h = obj::ReadHeader(m_RequestSent, p)) {
        if (h->byGroup == 60 && h->byVar >= 2 && h->byVar <= 4)
            byClasses = static_cast<std::uint8_t>(byClasses | 1u << (h->byVar - 1));
        p += static_cast<std::size_t>(h->nSize);
    }
    if (m_RequestSent[1] == fc::ENABLE_UNSOLICITED)
        m_byUnsolEnabled = static_cast<std::uint8_t>(m_byUnsolEnabled | byClasses);
    else
        m_byUnsolEnabled = static_cast<std::uint8_t>(m_byUnsolEnabled & ~byClasses);
}

void CAppProcedure::RetryOrGiveUp()
{
    if (m_App.Tries() < kTriesBeforeGivingUp) {
        // The request itself is asked again when that is harmless; otherwise the IIN are
        // read (a conformant RTU never answers a confirm, so that makes no probe).
        m_bRetrying = true;
        RetryRequest();
        return;
    }
    m_bRetrying = false;
    // The RTU is silent. Start over from a link reset; the polls resume once it answers,
    // and its IIN say whether it needs the start-up sequence.
    ReportEvent(ev::AppFailed{});
    m_Host.OnAnswerLost();
    m_App.GiveUp();
    m_Link.ForgetReset();
}

void CAppProcedure::WaitStep(std::int64_t nNowMs)
{
    if (const std::optional<CTransport::Result> result = m_Transport.Take()) {
        const std::vector<std::uint8_t>& fragment = result->Fragment;
        if (result->bFailed) {
            m_App.OnBrokenFragment(fragment.empty() ? std::nullopt : std::optional<std::uint8_t>(fragment[0]));
            return;
        }
        if (fragment.size() >= 2 && fragment[1] == fc::RESPONSE) {
            ResponseFragment(fragment, nNowMs);
            return;
        }
        // Any other function: the wait goes on.
    }
    m_App.CheckTimeOut(nNowMs, m_Settings.AnswerTimeoutMs());
    if (m_App.GetState() == CAppLayer::State::FAILED)
        g_EngineStatus.Count(CEngineStatusBoard::TIME_OUTS);
}

void CAppProcedure::ResponseFragment(const std::vector<std::uint8_t>& fragment, std::int64_t nNowMs)
{
    const std::uint8_t byCtrl = fragment[0];
    const bool bFir = (byCtrl & ac::FIR) != 0;
    switch (m_App.OnResponse(byCtrl, nNowMs)) {
    case CAppLayer::Verdict::STRAY:
        if (IsLateControlEcho(fragment))
            LateControlEcho(fragment);  // the wait for the request now outstanding goes on
        else
            ReportEvent(ev::ResponseDropped{!bFir ? ev::ResponseDropped::Why::NO_FIR : ev::ResponseDropped::Why::WRONG_SEQUENCE});
        return;
    case CAppLayer::Verdict::ENDS:
        ReportEvent(ev::ResponseDropped{bFir ? ev::ResponseDropped::Why::FIR_IN_CONTINUATION : ev::ResponseDropped::Why::SEQUENCE_GAP});
        return;
    case CAppLayer::Verdict::ANSWER:
        break;
    }
    m_Host.OnAnswered();
    if (bFir)
        g_EngineStatus.Count(CEngineStatusBoard::ANSWERS);
    // Answered after a failure, with IIN1.7: the RTU may have restarted and lost its link
    // state. Some RTUs then ignore confirmed frames until reset, without a NACK; the reset
    // waits for the next one (a busy RTU's reset costs its busy period).
    if (bFir && std::exchange(m_bRetrying, false) && fragment.size() >= 3 && (fragment[2] & kIin1Restart) != 0)
        m_Link.ResetBeforeNextConfirmed();
    if (bFir && fragment.size() >= 3)
        m_Planner.FollowIndications(fragment[2], m_Settings.bAutomatic);
    if (bFir) {
        WatchIndications(fragment);
        if (m_App.RequestFunc() == fc::DELAY_MEASURE)
            ReportEvent(m_ClockSync.OnMeasureAnswer(fragment, m_nFirstOctetUs));
        if (m_App.RequestFunc() == fc::COLD_RESTART || m_App.RequestFunc() == fc::WARM_RESTART)
            RestartAnswered(fragment, nNowMs);
        if (m_App.RequestFunc() == fc::ENABLE_UNSOLICITED || m_App.RequestFunc() == fc::DISABLE_UNSOLICITED)
            FollowUnsolicitedSwitch(fragment);
    }
    if (m_ControlJudge.IsEcho(fragment))
        ReportEvent(m_ControlJudge.TakeEcho(fragment, false));
    PushResponse(ToResponseElement(fragment.data(), static_cast<int>(fragment.size())));
}

void CAppProcedure::RestartAnswered(const std::vector<std::uint8_t>& fragment, std::int64_t nNowMs)
{
    // The time to wait: 52.1 in seconds or 52.2 in milliseconds, count 1.
    ev::RestartAnswered answered{m_App.RequestFunc() == fc::COLD_RESTART, -1};
    const std::optional<obj::Header> h = obj::ReadHeader(fragment, 4);
    const std::size_t nValueAt = h ? 4 + static_cast<std::size_t>(h->nSize) : 0;
    if (h && h->byGroup == 52 && (h->byVar == 1 || h->byVar == 2) && h->byQualifier == obj::COUNT8 && h->nCount >= 1 &&
        fragment.size() >= nValueAt + 2)
        answered.nWaitMs = static_cast<int>(obj::GetU(fragment, nValueAt, 2)) * (h->byVar == 1 ? 1000 : 1);
    ReportEvent(answered);
    m_nRestartWaitUntilMs = nNowMs + std::max(answered.nWaitMs, 0);
}

bool CAppProcedure::RestartWaitStep(std::int64_t nNowMs)
{
    if (m_nRestartWaitUntilMs < 0)
        return false;
    if (nNowMs < m_nRestartWaitUntilMs)
        return true;
    m_nRestartWaitUntilMs = -1;
    // The RTU has lost its link and application state: both start afresh.
    m_App = CAppLayer();
    m_Link.ForgetReset();
    m_IinWatch = CIinWatch();
    m_LastUnsolicited.clear();  // its sequences start afresh
    if (m_Settings.bAutomatic)
        m_Planner.Restart();
    ReportEvent(ev::RestartWaitOver{});
    return false;
}

void CAppProcedure::WatchIndications(const std::vector<std::uint8_t>& fragment, bool bUnsolicited)
{
    if (fragment.size() < 4)
        return;
    for (const int nBit : m_IinWatch.OnResponse(fragment[2], fragment[3], !m_Settings.bAutomatic))
        ReportEvent(ev::Indication{nBit, bUnsolicited ? std::vector<std::uint8_t>{} : m_RequestSent});
}

void CAppProcedure::SendNextRequest()
{
    const RequestItem* pItem = m_Planner.Next();
    if (pItem == nullptr)
        return;
    m_NextTry = CAppLayer::Try::NEW;
    if (DispatchRequest(*pItem) == 0)
        m_Planner.OnNextSent();
}

bool CAppProcedure::IsRepeatable(const RequestItem& item)
{
    // Asking again changes nothing at the RTU: reads, the clock, the IIN, unsolicited
    // responses off, a delay measurement. Never a control, and never a freeze: a second
    // one would move the moment the counters were frozen.
    switch (item.byFunc) {
    case fc::READ:
    case fc::ASSIGN_CLASS:
    case fc::ENABLE_UNSOLICITED:
    case fc::DISABLE_UNSOLICITED:
    case fc::DELAY_MEASURE:
    case fc::RECORD_CURRENT_TIME:
        return true;
    case fc::WRITE:
        return item.byGroup == 50 || item.byGroup == 80;
    default:
        return false;
    }
}

void CAppProcedure::RetryRequest()
{
    // A frame the RTU refused was never taken: even a control may go again.
    if (!IsRepeatable(m_Planner.Outstanding()) && !m_Link.LastFrameRefused()) {
        const std::uint8_t readIin[3] = {80, 1, 0x06};
        m_NextTry = CAppLayer::Try::PROBE;
        SendRead(readIin, 3);
        return;
    }
    m_NextTry = CAppLayer::Try::REPEAT;
    DispatchRequest(m_Planner.Outstanding());
}

int CAppProcedure::DispatchRequest(const RequestItem& item)
{
    const std::uint8_t allObjects[3] = {item.byGroup, item.byVar, 0x06};
    int nResult = 0;
    switch (item.byFunc) {
    case fc::READ:
        nResult = SendRead(allObjects, 3);
        break;
    case fc::WRITE:
        if (item.byGroup == 50) {
            nResult = SendTimeSync();
        } else if (item.byGroup == 80) {
            // IIN bit 7 (device restart) written as 0.
            const std::uint8_t clearRestart[6] = {0x50, 0x01, 0x00, 0x07, 0x07, 0x00};
            nResult = SendWrite(clearRestart, 6);
        }
        break;  // no other write is ever queued: dropped unsent
    case fc::SELECT:
    case fc::OPERATE:
    case fc::DIRECT_OPERATE:
    case fc::DIRECT_OPERATE_NR:
        if (!item.IsControl() || (item.byFunc == fc::OPERATE && !OperateMayFollow(item)))
            return 0;  // dropped unsent
        nResult = SendControl(item);
        break;
    case fc::IMMED_FREEZE:
    case fc::IMMED_FREEZE_NR:
    case fc::FREEZE_CLEAR:
    case fc::FREEZE_CLEAR_NR:
        nResult = SendFreeze(item.byFunc, allObjects, 3);
        break;
    case fc::COLD_RESTART:
    case fc::WARM_RESTART:
    case fc::INITIALIZE_DATA:
    case fc::INITIALIZE_APPL:
    case fc::START_APPL:
    case fc::STOP_APPL:
        nResult = SendFunctionOnly(item.byFunc);
        break;
    case fc::ENABLE_UNSOLICITED:
    case fc::DISABLE_UNSOLICITED: {
        const obj::Octets classes = CommandObjects(item);
        nResult = SendUnsolicitedCtrl(item.byFunc, classes.data(), static_cast<int>(classes.size()));
        break;
    }
    case fc::ASSIGN_CLASS: {
        if (!IsAssignable(item))
            return 0;  // no group whose points take a class: removed unsent
        const obj::Octets objects = CommandObjects(item);
        nResult = SendRequest(fc::ASSIGN_CLASS, objects.data(), static_cast<int>(objects.size()), false);
        break;
    }
    case fc::DELAY_MEASURE:  // the first step of setting the clock, as the line allows
        nResult = UsesLanTimeSync() ? SendRecordCurrentTime() : SendDelayMeasure();
        break;
    default:
        return 0;  // 0, 11, 12, 19, above 24: removed unsent
    }
    if (nResult == 0)
        m_Planner.OnRequestSent(item, ReadClocks());
    return nResult;
}
