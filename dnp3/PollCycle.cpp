// The master poll cycle: one application request outstanding at a time. Confirms go
// first, then a failed request is tried again (or given up), then the answer is waited
// for; only then does the planner say what to ask next.
#include <algorithm>
#include <utility>

#include "core/Clock.h"
#include "core/Config.h"
#include "core/EngineStatus.h"
#include "core/ResponseList.h"
#include "proto/AppControl.h"
#include "proto/FunctionCodes.h"
#include "dnp3/QueltProtocol.h"
#include "core/EngineEvents.h"

namespace {

constexpr int kTriesBeforeGivingUp = 2;  // retries after the first request
constexpr std::uint8_t kIin1Restart = 0x80;

bool IsUnsolicited(const CTransport::Result& result)
{
    return !result.bFailed && result.Fragment.size() >= 2 && result.Fragment[1] == fc::UNSOLICITED_RESPONSE;
}

}  // namespace

void CQueltProtocol::ApplicationStep()
{
    const ClockReading now = ReadClocks();

    Report(m_ControlJudge.CheckDeadline(now.nMonoMs));
    TakeUnsolicited();
    if (ConfirmStep())
        return;
    if (m_App.GetState() == CAppLayer::State::FAILED) {
        RetryOrGiveUp();
        if (m_App.GetState() != CAppLayer::State::IDLE)
            return;
    }
    if (m_App.IsWaiting()) {
        WaitStep(now.nMonoMs, m_Settings.WaitPeriod());
        return;
    }
    TakeLateControlEchoes();
    m_Planner.Plan(now, m_Settings.nScanPeriod, m_Settings.bAutomatic, m_Settings.bByObject);
    SendNextRequest();
}

bool CQueltProtocol::ConfirmStep()
{
    if (m_App.ConfirmDue()) {
        if (SendConfirm() == 0)
            m_App.OnConfirmSent();
        return true;
    }
    if (m_App.UnsolicitedConfirmDue()) {
        if (SendUnsolicitedConfirm() == 0)
            m_App.OnUnsolicitedConfirmSent();
        return true;
    }
    return false;
}

void CQueltProtocol::TakeUnsolicited()
{
    // Whatever the master is doing, an unsolicited response that asks for a confirm gets
    // one, or the RTU repeats it for ever. Once confirmed, its events are gone from the
    // RTU, so whatever it carries is placed like a response's objects.
    for (const CTransport::Result& result : m_Transport.TakeIf(IsUnsolicited)) {
        const std::vector<std::uint8_t>& fragment = result.Fragment;
        if ((fragment[0] & ac::CON) != 0)
            m_App.AskUnsolicitedConfirm(fragment[0] & ac::SEQ);
        OnAnswered();
        WatchIndications(fragment, true);
        if (fragment.size() > 4)  // objects beyond the IIN
            PushResponse(ToResponseElement(fragment.data(), static_cast<int>(fragment.size())));
    }
}

void CQueltProtocol::RetryOrGiveUp()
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
    m_bAnswerLost = true;
    m_App.GiveUp();
    m_Link.ForgetReset();
}

void CQueltProtocol::WaitStep(std::int64_t nNowMs, int nWaitPeriod)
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
    m_App.CheckTimeOut(nNowMs, 3000LL * nWaitPeriod);
    if (m_App.GetState() == CAppLayer::State::FAILED)
        g_EngineStatus.Count(CEngineStatusBoard::TIME_OUTS);
}

void CQueltProtocol::ResponseFragment(const std::vector<std::uint8_t>& fragment, std::int64_t nNowMs)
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
    OnAnswered();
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
    }
    if (m_ControlJudge.IsEcho(fragment))
        ReportEvent(m_ControlJudge.TakeEcho(fragment, false));
    PushResponse(ToResponseElement(fragment.data(), static_cast<int>(fragment.size())));
}

void CQueltProtocol::WatchIndications(const std::vector<std::uint8_t>& fragment, bool bUnsolicited)
{
    if (fragment.size() < 4)
        return;
    for (const int nBit : m_IinWatch.OnResponse(fragment[2], fragment[3], !m_Settings.bAutomatic))
        ReportEvent(ev::Indication{nBit, bUnsolicited ? std::vector<std::uint8_t>{} : m_RequestSent});
}

void CQueltProtocol::SendNextRequest()
{
    const RequestItem* pItem = m_Planner.Next();
    if (pItem == nullptr)
        return;
    m_NextTry = CAppLayer::Try::NEW;
    if (DispatchRequest(*pItem) == 0)
        m_Planner.OnNextSent();
}

bool CQueltProtocol::IsRepeatable(const RequestItem& item)
{
    // Asking again changes nothing at the RTU: reads, the clock, the IIN, unsolicited
    // responses off, a delay measurement. Never a control, and never a freeze: a second
    // one would move the moment the counters were frozen.
    switch (item.byFunc) {
    case fc::READ:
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

void CQueltProtocol::RetryRequest()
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

int CQueltProtocol::DispatchRequest(const RequestItem& item)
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
    case fc::OPERATE: {
        if (item.byFunc == fc::OPERATE && !OperateMayFollow())
            return 0;  // dropped unsent
        std::uint8_t control[18];
        const int n = BuildControlObjects(control, item.control);
        control[0] = item.byGroup;
        control[1] = item.byVar;
        nResult = item.byFunc == fc::SELECT ? SendSelect(control, n) : SendOperate(control, n);
        if (nResult == 0)  // the dialogs preset the last control sent
            ReportEvent(ev::ControlSent{item.control.nPoint, item.control.nCloseTrip != 0, item.control.lRelayMs});
        break;
    }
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
    case fc::DISABLE_UNSOLICITED:
        nResult = SendUnsolicitedCtrl(fc::DISABLE_UNSOLICITED, allObjects, 3);
        break;
    case fc::DELAY_MEASURE:  // the first step of setting the clock, as the line allows
        nResult = UsesLanTimeSync() ? SendRecordCurrentTime() : SendDelayMeasure();
        break;
    default:
        return 0;  // 0, 5, 6, 11, 12, 19, 20, 22, above 23: removed unsent
    }
    if (nResult == 0)
        m_Planner.OnRequestSent(item, ReadClocks());
    return nResult;
}
