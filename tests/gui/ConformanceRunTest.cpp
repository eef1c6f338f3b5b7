// quelt --conformance against the demo's simulated RTU: every applicable check passes, the
// run says so with its exit status, and leaves its report and frames.
#include <gtest/gtest.h>

#include <QProcess>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/Tshark.h"

namespace {

TEST(ConformanceRunTest, TheDemosRtuPassesFromTheCommandLineAndTheEvidenceIsWritten)
{
    char dir[] = "/tmp/quelt-conformance-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = std::string(dir) + "/evidence";
    QProcess quelt;
    quelt.start(QStringLiteral(QUELT_PROGRAM),
                {QStringLiteral("--demo"), QStringLiteral("--tcp"), QStringLiteral("--conformance"),
                 QString::fromStdString(folder), QStringLiteral("--control-points"), QStringLiteral("2-3"),
                 QStringLiteral("--field-wait"), QStringLiteral("30")});
    ASSERT_TRUE(quelt.waitForFinished(170'000));  // about 30 s on TCP, a select left to time out included
    const std::string said = quelt.readAllStandardOutput().toStdString();
    EXPECT_EQ(quelt.exitCode(), 0) << said << quelt.readAllStandardError().toStdString();
    EXPECT_NE(said.find("检查 1 / 40: 禁止主动响应 (app.unsolicited-disable)"), std::string::npos) << said;
    EXPECT_NE(said.find("app.repeated-request               通过\n"), std::string::npos) << said;
    EXPECT_NE(said.find("app.operate-too-late               通过\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("不通过"), std::string::npos) << said;
    EXPECT_NE(said.find(">>> 请使 RTU 的一个遥信输入变位 (最多等待 30 秒)\n"), std::string::npos) << said;

    std::ifstream report(folder + "/report.html");
    std::stringstream html;
    html << report.rdbuf();
    EXPECT_NE(html.str().find("<span class=\"pass\">通过 35</span>"), std::string::npos);
    std::ifstream pdf(folder + "/report.pdf");
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");  // the same report, printed by Qt
    ASSERT_TRUE(HaveTshark()) << "tshark is missing: ./run.sh installs it";
    EXPECT_NE(Tshark(folder + "/frames.pcapng", "-Y dnp3.al.func -T fields -e dnp3.al.func").find("129"),
              std::string::npos);  // the RTU's responses, as Wireshark reads them
    std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
