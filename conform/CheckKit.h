#pragma once
// What the checks share: the span of records a check made, an octet in hex, and an
// application request built around its body.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "conform/Session.h"
#include "conform/Verdict.h"

// The records from a check's start to its result.
struct CheckSpan {
    const CConformSession& s;
    std::size_t nFirst;
    explicit CheckSpan(const CConformSession& session) : s(session), nFirst(session.Records().size()) {}
    CheckResult Result(Verdict verdict, std::string finding = {}) const
    {
        return {verdict, std::move(finding), nFirst, s.Records().size() - nFirst};
    }
    // A pass when nothing was found, else a failure with it.
    CheckResult Judge(std::string fault) const
    {
        const Verdict verdict = fault.empty() ? Verdict::PASS : Verdict::FAIL;  // before the text moves
        return Result(verdict, std::move(fault));
    }
};

std::string HexOctet(std::uint8_t by);

// A request in one fragment: FIR, FIN and this sequence number, then the function and objects.
std::vector<std::uint8_t> AppRequest(std::uint8_t bySeq, const std::vector<std::uint8_t>& body);
