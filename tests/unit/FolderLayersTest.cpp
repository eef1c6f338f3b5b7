// The folders are layers: read from the #include lines of the sources, no folder reaches
// back up through another, the protocol's vocabulary and the core stand alone, and the
// engine and its channels know nothing of the windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Graph = std::map<std::string, std::set<std::string>>;

const char* const kFolders[] = {"app",  "capture", "channel", "commands", "conform", "core", "decode", "dialog",
                                "dnp3",    "monitor", "proto",   "record",   "response", "sim", "ui"};

// Folder → the other folders its files include.
Graph FolderGraph()
{
    const std::regex include(R"(^\s*#\s*include\s+"([a-z0-9]+)/)");
    Graph graph;
    for (const char* pszFolder : kFolders) {
        const fs::path dir = fs::path(QUELT_SOURCE_DIR) / pszFolder;
        graph[pszFolder];
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp")
                continue;
            std::ifstream in(entry.path());
            std::smatch m;
            for (std::string line; std::getline(in, line);)
                if (std::regex_search(line, m, include) && m[1] != pszFolder)
                    graph[pszFolder].insert(m[1]);
        }
    }
    return graph;
}

// The files of a folder that include this header.
std::vector<std::string> FilesIncluding(const char* pszFolder, const std::string& header)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUELT_SOURCE_DIR) / pszFolder)) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (line.find("#include \"" + header + "\"") != std::string::npos)
                files.push_back(entry.path().filename().string());
    }
    return files;
}

// A cycle through the folders as "a -> b -> a"; empty when there is none.
std::string FindCycle(const Graph& graph)
{
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::string cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        const auto it = graph.find(folder);
        if (it != graph.end())
            for (const std::string& next : it->second) {
                if (state[next] == 1) {
                    for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at)
                        cycle += *at + " -> ";
                    cycle += next;
                    return true;
                }
                if (state[next] == 0 && visit(next))
                    return true;
            }
        path.pop_back();
        state[folder] = 2;
        return false;
    };
    for (const auto& [folder, _] : graph)
        if (state[folder] == 0 && visit(folder))
            break;
    return cycle;
}

}  // namespace

TEST(FolderLayersTest, NoFolderIncludesItsWayBackToItself)
{
    const Graph graph = FolderGraph();
    EXPECT_EQ(FindCycle(graph), "");
    EXPECT_EQ(graph.at("proto"), std::set<std::string>{}) << "the vocabulary includes nothing of ours";
    // The engine's events carry the protocol's typed objects: the core stands on the vocabulary alone.
    EXPECT_EQ(graph.at("core"), std::set<std::string>{"proto"});
    for (const char* pszEngine : {"dnp3", "channel"})
        for (const char* pszWindows : {"monitor", "ui", "response", "app"})
            EXPECT_EQ(graph.at(pszEngine).count(pszWindows), 0u) << pszEngine << " includes " << pszWindows;
}

// The engine reports events; the words in the windows are the GUI's.
TEST(FolderLayersTest, TheEngineWritesNoWindowText)
{
    for (const char* pszEngine : {"dnp3", "channel"})
        for (const char* pszHeader : {"core/AlarmLog.h", "core/TrafficLines.h"})
            EXPECT_EQ(FilesIncluding(pszEngine, pszHeader), std::vector<std::string>{}) << pszEngine << ", " << pszHeader;
}

TEST(FolderLayersTest, TheCycleFinderFindsACycle)
{
    EXPECT_EQ(FindCycle({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}), "a -> b -> c -> a");
    EXPECT_EQ(FindCycle({{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}), "");
}
