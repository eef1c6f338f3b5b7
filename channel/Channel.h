#pragma once
// What the poll thread steps: a channel of the channel table over its port, the DNP3
// engine or a bare channel that only shows what it receives.
#include "channel/Port.h"

class IChannel {
public:
    virtual ~IChannel() = default;

    // One poll step: what arrived, and the channel's own work. Only the poll thread calls
    // it, under g_csChannel.
    virtual void PollStep() = 0;
    // Work the channel could do at once, without waiting for the line or the clock: the
    // poll thread steps it again before it waits.
    virtual bool WantsCycle() const { return false; }
    // How long the rest of a frame under way still needs on the line (0: none under way),
    // so that a frame costs a step or two rather than one per octet.
    virtual int SettleMs() const { return 0; }

    virtual CPort& Port() = 0;
    virtual const CPort& Port() const = 0;
};

// The channel on the port that is not the engine's: every octet it receives is shown as
// receive traffic, nothing is sent.
class CBareChannel final : public IChannel {
public:
    explicit CBareChannel(int nPort) : m_Port(nPort) {}
    void PollStep() override;
    CPort& Port() override { return m_Port; }
    const CPort& Port() const override { return m_Port; }

private:
    CPort m_Port;
};
