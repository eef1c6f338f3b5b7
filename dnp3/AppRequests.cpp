// The request builders: one decision of the application step becomes one application
// fragment, with the reply the master now awaits; and what happens as it goes to the line.
#include "dnp3/AppProcedure.h"

#include <algorithm>
#include <utility>

#include "core/Clock.h"
#include "core/Config.h"
#include "core/EngineStatus.h"
#include "proto/AppControl.h"
#include "proto/FunctionCodes.h"
#include "proto/LinkFrame.h"

namespace {

constexpr std::uint8_t kNoObjects[1] = {};

}  // namespace

int CAppProcedure::SendFragment(std::uint8_t byCtrl, std::uint8_t byFunc, const std::uint8_t* pObjects,
                                 int nLength, bool bConfirmed, bool bRequest)
{
    if (nLength > kMaxObjectOctets)
        return 2;
    std::uint8_t fragment[kMaxObjectOctets + 2];
    fragment[0] = byCtrl;
    fragment[1] = byFunc;
    nLength = std::max(nLength, 0);
    if (nLength > 0)
        std::copy_n(pObjects, nLength, fragment + 2);
    // A confirm sent while the rest of a response is still to come awaits it as well.
    const bool bAwaitApp = (bRequest && fc::IsAnswered(byFunc)) || m_App.IsWaiting();
    return m_Transport.Send(bConfirmed, fragment, nLength + 2, bAwaitApp) ? 0 : 1;
}

int CAppProcedure::SendRequest(std::uint8_t byFunc, const std::uint8_t* pObjects, int nLength, bool bConfirmed)
{
    const std::uint8_t bySeq = m_App.NextSeq();
    const CAppLayer::Try how = std::exchange(m_NextTry, CAppLayer::Try::NEW);
    const int nResult = SendFragment(static_cast<std::uint8_t>(bySeq | ac::FIR | ac::FIN), byFunc, pObjects, nLength,
                                     bConfirmed, true);
    if (nResult == 0) {
        m_RequestSent.assign({static_cast<std::uint8_t>(bySeq | ac::FIR | ac::FIN), byFunc});
        if (nLength > 0)
            m_RequestSent.insert(m_RequestSent.end(), pObjects, pObjects + nLength);
        m_HandOver = HandOver::NONE;
        g_EngineStatus.Count(CEngineStatusBoard::REQUESTS);
        m_App.OnRequestSent(byFunc, how, MonotonicMs());
        Report(m_ControlJudge.OnRequestSent(bySeq));
        m_Transport.DropFailures();
    }
    return nResult;
}

int CAppProcedure::SendConfirm()
{
    // The outstation accepts a confirm only with the sequence of the response it confirms.
    const std::uint8_t bySeq = m_App.ConfirmDue().value_or(0) & ac::SEQ;
    return SendFragment(static_cast<std::uint8_t>(bySeq | ac::FIR | ac::FIN), fc::CONFIRM, kNoObjects, 0, false,
                        false);
}

int CAppProcedure::SendUnsolicitedConfirm()
{
    // UNS set, with the unsolicited response's own sequence.
    const std::uint8_t bySeq = m_App.UnsolicitedConfirmDue().value_or(0) & ac::SEQ;
    const auto byCtrl = static_cast<std::uint8_t>(bySeq | ac::FIR | ac::FIN | ac::UNS);
    return SendFragment(byCtrl, fc::CONFIRM, kNoObjects, 0, false, false);
}

int CAppProcedure::SendRead(const std::uint8_t* pObjects, int nLength)
{
    return SendRequest(fc::READ, pObjects, nLength, false);
}

int CAppProcedure::SendWrite(const std::uint8_t* pObjects, int nLength)
{
    return SendRequest(fc::WRITE, pObjects, nLength, false);
}

int CAppProcedure::SendControl(const CommandItem& command)
{
    if (!command.IsControl())
        return 3;
    const obj::Octets objects = CommandObjects(command);
    // Selects and operates go as confirmed user data: a lost one is known at once.
    const int nResult = SendRequest(command.byFunc, objects.data(), static_cast<int>(objects.size()), true);
    if (nResult == 0) {
        if (fc::IsAnswered(command.byFunc)) {
            m_ControlJudge.SetAnswerLimit(m_Settings.AnswerTimeoutMs());
            Report(m_ControlJudge.OnControlSent(command, m_App.RequestSeq(), MonotonicMs(), m_App.IsRepeat()));
        } else {
            // Never answered: its one outcome is that it went, after the control before it.
            Report(m_ControlJudge.Abandon());
            ReportEvent(ev::ControlOutcome{command, ev::ControlOutcome::Result::SENT_UNANSWERED});
        }
        ReportEvent(ev::ControlSent{command});  // the dialogs preset the last control sent
    }
    return nResult;
}

int CAppProcedure::SendFreeze(std::uint8_t byFunc, const std::uint8_t* pObjects, int nLength)
{
    if (byFunc < fc::IMMED_FREEZE || byFunc > fc::FREEZE_CLEAR_NR)
        return 3;
    return SendRequest(byFunc, pObjects, nLength, false);
}

int CAppProcedure::SendFunctionOnly(std::uint8_t byFunc)
{
    return SendRequest(byFunc, kNoObjects, 0, false);
}

int CAppProcedure::SendUnsolicitedCtrl(std::uint8_t byFunc, const std::uint8_t* pObjects, int nLength)
{
    if (byFunc != fc::ENABLE_UNSOLICITED && byFunc != fc::DISABLE_UNSOLICITED)
        return 3;
    return SendRequest(byFunc, pObjects, nLength, false);
}

int CAppProcedure::SendDelayMeasure()
{
    const int nResult = SendRequest(fc::DELAY_MEASURE, kNoObjects, 0, false);
    if (nResult == 0)
        m_HandOver = HandOver::DELAY_MEASURE;
    return nResult;
}

int CAppProcedure::SendRecordCurrentTime()
{
    const int nResult = SendRequest(fc::RECORD_CURRENT_TIME, kNoObjects, 0, false);
    if (nResult == 0)
        m_HandOver = HandOver::RECORD_TIME;
    return nResult;
}

bool CAppProcedure::UsesLanTimeSync() const
{
    return m_Host.IsNetwork() && m_Settings.nTimeFormat == TIME_FORMAT_UTC;
}

int CAppProcedure::SendTimeSync()
{
    std::uint8_t recorded[6];
    if (UsesLanTimeSync() && m_ClockSync.TakeRecordedTime(recorded)) {
        std::uint8_t objects[10] = {0x32, 0x03, 0x07, 0x01};
        std::copy(std::begin(recorded), std::end(recorded), objects + 4);
        return SendWrite(objects, sizeof objects);
    }
    // The time is taken again as the frame goes to the line (AtHandOver).
    std::uint8_t objects[10] = {0x32, 0x01, 0x07, 0x01};
    std::uint8_t time[6];
    m_ClockSync.TimeToWrite(m_Settings.nTimeFormat, time);
    std::copy(std::begin(time), std::end(time), objects + 4);
    const int nResult = SendWrite(objects, sizeof objects);
    if (nResult == 0)
        m_HandOver = HandOver::TIME_SYNC;
    return nResult;
}

void CAppProcedure::OnOctetsArrived(std::int64_t nNowUs)
{
    if (std::exchange(m_bAwaitingFirstOctet, false))
        m_nFirstOctetUs = nNowUs;
}

const std::uint8_t* CAppProcedure::AtHandOver(const std::uint8_t* pFrame, int nSize, std::uint8_t* pCopy)
{
    // User-data offsets: transport header, application control, function, then objects.
    constexpr int kFunctionAt = dl::kHeaderSize + 2;
    constexpr int kObjectsAt = dl::kHeaderSize + 3;
    constexpr int kTimeAt = 7;
    constexpr std::uint8_t kTimeHeader[4] = {50, 1, 0x07, 0x01};
    if (m_HandOver == HandOver::NONE || nSize <= kFunctionAt || (pFrame[3] & dl::PRM) == 0)
        return pFrame;
    const int nLinkFunc = pFrame[3] & dl::FUNC;
    if (nLinkFunc != dl::CONFIRMED_USER_DATA && nLinkFunc != dl::UNCONFIRMED_USER_DATA)
        return pFrame;
    // The next user data after the request was queued is the request, unless the link
    // dropped it: then nothing is noted or stamped.
    const HandOver what = std::exchange(m_HandOver, HandOver::NONE);
    if (what == HandOver::DELAY_MEASURE && pFrame[kFunctionAt] == fc::DELAY_MEASURE) {
        m_ClockSync.OnMeasureSent(MonotonicUs());
        m_bAwaitingFirstOctet = true;
        m_nFirstOctetUs = -1;
        return pFrame;
    }
    if (what == HandOver::RECORD_TIME && pFrame[kFunctionAt] == fc::RECORD_CURRENT_TIME) {
        m_ClockSync.OnRecordSent(UtcMs());
        return pFrame;
    }
    if (what != HandOver::TIME_SYNC || pFrame[kFunctionAt] != fc::WRITE || nSize < kObjectsAt + 4 ||
        !std::equal(std::begin(kTimeHeader), std::end(kTimeHeader), pFrame + kObjectsAt))
        return pFrame;
    std::copy_n(pFrame, nSize, pCopy);
    std::uint8_t time[6];
    m_ClockSync.TimeToWrite(m_Settings.nTimeFormat, time);
    return PatchUserData(pCopy, nSize, kTimeAt, time, 6) ? pCopy : pFrame;
}
