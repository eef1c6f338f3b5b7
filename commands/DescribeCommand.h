#pragma once
// Commands in the operator's words: the send-queue dialog's line for one queue entry, and
// what a control or setpoint acts on ("点号=5 合", "点号=2 值=1234"), which its outcome
// lines in the alarm window name.
#include <string>

#include "proto/Command.h"

std::string DescribeCommand(const CommandItem& item);

// The point and what is done to it: for a relay its trip/close code ("合", "分") or else
// its operation, then any count, off time or clear that differs from a single pulse; for a
// setpoint its value as the variation carries it.
std::string DescribeTarget(const CommandItem& item);
