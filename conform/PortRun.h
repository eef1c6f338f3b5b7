#pragma once
// A conformance run over one of the program's ports, with the line settings and addresses
// the configuration words hold: for the command line and for the window alike.
#include <string>

#include "conform/Abilities.h"
#include "conform/Run.h"

// The RTU as the configuration words describe it, for a run over this port: addresses,
// point counts, its time convention, and how long an answer may take at the line's speed.
RtuAbilities ConfiguredAbilities(int nPort);

// "RTU 4, 主站 3, COM2 /dev/ttyUSB0 9600,8,N,1" (on TCP the address alone): the RTU as
// configured, for the report.
std::string ConfiguredIdentity(int nPort);

// Opens the port (a TCP RTU has ten seconds to take the connection, less when a stop is
// asked) and runs every check over it. False, with the reason, when the port did not open;
// the port is closed again when it returns.
bool RunConformanceOnPort(int nPort, const RtuAbilities& abilities, const RunHooks& hooks, ConformRun& run,
                          std::string& error);
