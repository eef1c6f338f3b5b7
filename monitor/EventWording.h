#pragma once
// The engine's events in the operator's words, in one place: each alarm event becomes its
// alarm window line and each traffic event its traffic window items, word for word as the
// windows have always shown them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/EngineEvents.h"

// The alarm line of an event; empty for the traffic events.
std::string AlarmText(const EngineEvent& event);

// Listens to the engine for the alarm window (the alarm log) and the traffic windows.
class CEventWording : public IEngineListener {
public:
    void OnEngineEvent(const EngineEvent& event) override;
};

// The one the program (and a test of it) listens with; Install is idempotent.
void InstallEventWording();
void UninstallEventWording();
