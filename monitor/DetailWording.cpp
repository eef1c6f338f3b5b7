/*
 * Turns each decoded item of a frame description into one display line of the form "label (text)".
 * The label is chosen by the item's depth, its fault flag and the prefix of its text. DetailLines
 * returns one line per item in order, so callers can index lines and items together.
 */
#include "monitor/DetailWording.h"

#include <cstdio>

#include "core/Translate.h"
#include "monitor/AnalysedFrames.h"
#include "monitor/OperatorNames.h"
#include "proto/AppNames.h"

using lang::translate;

namespace {

bool StartsWith(const std::string& text, const char* pszPrefix) { return text.rfind(pszPrefix, 0) == 0; }

std::string Labelled(const std::string& label, const std::string& text) { return label + " (" + text + ")"; }

std::string LayerLine(const qdec::FrameDescription& d, const std::string& text)
{
    // A record that is neither a frame nor a truncated frame is labelled with the operator summary
    // of the whole description.
    if (d.Record.kind != qdec::RecordKind::Frame && d.Record.kind != qdec::RecordKind::Truncated)
        return Labelled(OperatorSummary(d), text);
    if (StartsWith(text, "link")) {
        const qdec::LinkHeader& h = d.Link.header;
        std::string label = translate("DetailWording", "链路层");
        // The link function is named only when at least four link octets were decoded.
        if (d.Link.nOctets >= 4)
            label += std::string(" ") + OperatorName(qdec::LinkFunctionName(h.bPrm, h.nFunction));
        return Labelled(label, text);
    }
    if (StartsWith(text, "transport"))
        return Labelled(translate("DetailWording", "传输层"), text);
    if (StartsWith(text, "application") && d.App.bPresent) {
        std::string label =
            lang::Fill(translate("DetailWording", "应用层 %1"), OperatorName(qdec::AppFunctionName(d.App.nFunction)));
        // IIN names are added only when the response carries IIN bits and at least one is set.
        if (d.App.bHasIin && d.App.wIin != 0)
            label += "  " + IinNamesText(d.App.wIin);
        return Labelled(label, text);
    }
    return Labelled(translate("DetailWording", "说明"), text);
}

// "30.2 Analog Input ..." → 30, or -1 when the line is not an object header.
int ObjectGroup(const std::string& text)
{
    int nGroup = -1;
    int nVariation = -1;
    char chAfter = '\0';
    // The text must be a group, a dot, a variation and then a space. "30.2 Analog" gives 30, while
    // "30.2" alone converts only two fields and gives -1.
    if (std::sscanf(text.c_str(), "%d.%d%c", &nGroup, &nVariation, &chAfter) != 3 || chAfter != ' ')
        return -1;
    return nGroup;
}

std::string NoteLine(const std::string& text)
{
    if (StartsWith(text, "user data"))
        return Labelled(translate("DetailWording", "用户数据"), text);
    if (StartsWith(text, "fragment of"))
        return Labelled(translate("DetailWording", "分段重组"), text);
    const int nGroup = ObjectGroup(text);
    if (nGroup < 0)
        return Labelled(translate("DetailWording", "说明"), text);
    std::string label = translate("DetailWording", "对象");
    // Group 60 is labelled from its first word, such as "60.2", through ObjectsText. Other groups
    // take GroupName, and a group without a name gets the bare label.
    if (nGroup == 60)
        label += " " + ObjectsText(text.substr(0, text.find(' ')));
    else if (*GroupName(nGroup) != '\0')
        label += std::string(" ") + GroupName(nGroup);
    return Labelled(label, text);
}

// "[3] value 12 ONLINE" → "点 3 (value 12 ONLINE)".
std::string PointLine(const std::string& text)
{
    // Text that does not start with "[" or has no "] " gets the plain note label. For "[15] off",
    // the label is built from "15" and the text is "off".
    const std::size_t nClose = text.find("] ");
    if (!StartsWith(text, "[") || nClose == std::string::npos)
        return Labelled(translate("DetailWording", "说明"), text);
    return Labelled(lang::Fill(translate("DetailWording", "点 %1"), text.substr(1, nClose - 1)),
                    text.substr(nClose + 2));
}

}  // namespace

std::vector<std::string> DetailLines(const qdec::FrameDescription& d)
{
    std::vector<std::string> lines;
    lines.reserve(d.Items.size());
    for (const qdec::Item& item : d.Items) {
        // Depth is tested first, so a fault at depth 1 gets a layer label, not the fault label.
        if (item.nDepth <= 1)
            lines.push_back(LayerLine(d, item.Text));
        else if (item.bFault)
            lines.push_back(Labelled(translate("DetailWording", "错误"), item.Text));
        else if (item.nDepth == 2)
            lines.push_back(NoteLine(item.Text));
        else
            lines.push_back(PointLine(item.Text));
    }
    return lines;
}
