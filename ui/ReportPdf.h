#pragma once
// The conformance report printed to PDF through Qt's text layout, beside its HTML: for
// those who file a report on paper or send one that no browser has to open.
#include <string>

struct ConformRun;

// report.pdf in the folder (which exists); false with the reason.
bool WriteConformPdf(const std::string& folder, const ConformRun& run, std::string& error);
