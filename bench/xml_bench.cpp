// xml_bench.cpp
// The XML tree on a description of ordinary size: 2,000 engines of a few levels each, with
// attributes and text values (some holding entities). Reading the text, writing it back,
// saving it over the last save, cloning, searching by tag and destroying the tree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "dorvbase/io/clsXML.h"

using dorvbase::clsString;
using dorvbase::clsXML;

namespace {

constexpr int kEngines = 2000;

clsString MakeText() {
    clsString text("<?xml version=\"1.0\"?>\r\n<tourney name=\"bench &amp; more\">\r\n");
    text += "\t<engines>\r\n";
    char line[512];
    for (int i = 0; i < kEngines; ++i) {
        std::snprintf(line, sizeof line,
                      "\t\t<engine name=\"engine %d\" active=\"true\" protocol=\"uci\">\r\n"
                      "\t\t\t<program>/usr/games/engine%d --threads 1</program>\r\n"
                      "\t\t\t<options><hash>64</hash><ponder>false</ponder>"
                      "<note>R&amp;D &lt;%d&gt;</note></options>\r\n"
                      "\t\t</engine>\r\n",
                      i, i, i);
        text += line;
    }
    text += "\t</engines>\r\n</tourney>\r\n";
    return text;
}

const clsString& Text() {
    static const clsString text = MakeText();
    return text;
}

// Nodes below the document: per engine the engine, program, options and its three values.
constexpr int kNodes = 3 + kEngines * 6;

void ReadText(benchmark::State& state) {
    clsXML check(Text(), nullptr, clsString());
    dorvbase::clsXMLCollection all;
    if (check.GetItemsByTag("", all, dorvbase::scContains) != kNodes + 1)
        state.SkipWithError("wrong tree");
    for (auto _ : state) {
        clsXML doc(Text(), nullptr, clsString());
        benchmark::DoNotOptimize(doc.GetChilds().Count());
    }
    state.SetBytesProcessed(state.iterations() * Text().Length());
}
BENCHMARK(ReadText);

void WriteText(benchmark::State& state) {
    const clsXML doc(Text(), nullptr, clsString());
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const clsString text = doc.GetText(clsString(), false);
        bytes += text.Length();
        benchmark::DoNotOptimize(text.Buffer());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(WriteText);

// The save: the text written in pieces to a temporary file, flushed to the disk and renamed over
// the last save.
void SaveFile(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("xml_bench_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const clsString path((folder / "tourney.xml").string().c_str());
    clsXML doc(Text(), nullptr, clsString());
    clsXML back(clsXML::xmlDocument, nullptr);
    if (!doc.SaveToFile(path, false) || back.LoadFromFile(path, false) != -1 ||
        doc.Compare(&back) != nullptr)
        state.SkipWithError("wrong save");
    for (auto _ : state)
        if (!doc.SaveToFile(path, false)) state.SkipWithError("no save");
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path.c_str())));
    std::filesystem::remove_all(folder);
}
BENCHMARK(SaveFile);

void CloneTree(benchmark::State& state) {
    const clsXML doc(Text(), nullptr, clsString());
    for (auto _ : state) {
        const std::unique_ptr<clsXML> copy(doc.Clone(nullptr));
        benchmark::DoNotOptimize(copy.get());
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(CloneTree);

void SearchTags(benchmark::State& state) {
    clsXML doc(Text(), nullptr, clsString());
    for (auto _ : state) {
        dorvbase::clsXMLCollection found;
        benchmark::DoNotOptimize(doc.GetItemsByTag("note", found, dorvbase::scEqual));
        benchmark::DoNotOptimize(doc.SearchByTag("missing"));
    }
    state.SetItemsProcessed(state.iterations() * kNodes * 2);
}
BENCHMARK(SearchTags);

void DestroyTree(benchmark::State& state) {
    const clsXML doc(Text(), nullptr, clsString());
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::unique_ptr<clsXML>(doc.Clone(nullptr));
        state.ResumeTiming();
        copy.reset();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(DestroyTree);

}  // namespace
