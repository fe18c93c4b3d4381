// The three NPAPI exports on the FireWyrm tests' small plug-in, whose
// factory counts the library's starts and ends: the browser's table is
// checked before the library starts, and the plug-in's table is written no
// further than its size says.
#include <gtest/gtest.h>
#include <npapi_exports.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "fake_browser.h"
#include "firewyrm/test_plugin.h"

namespace {

using firewyrm_test::TestPluginRecord;

// NP_Initialize as each platform's browser calls it.
NPError Initialize(NPNetscapeFuncs* browser) {
#ifdef _WIN32
  // Here the plug-in's table is not part of the call; the browser asks for it with
  // NP_GetEntryPoints.
  return NP_Initialize(browser);
#else
  // This form fills the plug-in's table in the same call, so the table must state its size
  // beforehand. It is dropped on return, since the tests using this helper look only at the error
  // code.
  NPPluginFuncs plugin{};
  plugin.size = sizeof(plugin);
  return NP_Initialize(browser, &plugin);
#endif
}

TEST(NpapiEntryPoints, TheLibraryStartsOnceAndEndsOnce) {
  // The counters belong to the whole process and are not reset between tests, so the expectations
  // below are relative to the values read here.
  const int starts = TestPluginRecord::libraryStarts;
  const int ends = TestPluginRecord::libraryEnds;
  NPNetscapeFuncs browser = npapi_test::BrowserFunctions();
  ASSERT_EQ(Initialize(&browser), NPERR_NO_ERROR);
  // A repeated start reports success but must not reach the factory again: libraryStarts stays at
  // starts + 1.
  EXPECT_EQ(Initialize(&browser), NPERR_NO_ERROR);
  EXPECT_EQ(TestPluginRecord::libraryStarts, starts + 1);
  EXPECT_EQ(TestPluginRecord::libraryEnds, ends);
  EXPECT_EQ(NP_Shutdown(), NPERR_NO_ERROR);
  EXPECT_EQ(NP_Shutdown(), NPERR_NO_ERROR);
  EXPECT_EQ(TestPluginRecord::libraryEnds, ends + 1);
}

TEST(NpapiEntryPoints, ABrowserTableWithoutTheCallsNeededIsRefused) {
  // Each row spoils one thing in an otherwise complete table, so a refusal can come only from
  // that. The "too short" row leaves the pointer set and lowers only the size, which then ends
  // just before that member.
  const struct {
    const char* what;
    std::function<void(NPNetscapeFuncs&)> change;
    NPError expected;
  } rows[] = {
      {"a newer major version", [](NPNetscapeFuncs& table) { table.version = (NP_VERSION_MAJOR + 1) << 8; },
       NPERR_INCOMPATIBLE_VERSION_ERROR},
      {"too short for pluginthreadasynccall",
       [](NPNetscapeFuncs& table) { table.size = offsetof(NPNetscapeFuncs, pluginthreadasynccall); },
       NPERR_INVALID_FUNCTABLE_ERROR},
      {"no memalloc", [](NPNetscapeFuncs& table) { table.memalloc = nullptr; }, NPERR_INVALID_FUNCTABLE_ERROR},
      {"no getintidentifier", [](NPNetscapeFuncs& table) { table.getintidentifier = nullptr; },
       NPERR_INVALID_FUNCTABLE_ERROR},
      {"no getproperty", [](NPNetscapeFuncs& table) { table.getproperty = nullptr; }, NPERR_INVALID_FUNCTABLE_ERROR},
      {"no hasproperty", [](NPNetscapeFuncs& table) { table.hasproperty = nullptr; }, NPERR_INVALID_FUNCTABLE_ERROR},
      {"no hasmethod", [](NPNetscapeFuncs& table) { table.hasmethod = nullptr; }, NPERR_INVALID_FUNCTABLE_ERROR},
      {"no setexception", [](NPNetscapeFuncs& table) { table.setexception = nullptr; }, NPERR_INVALID_FUNCTABLE_ERROR},
      {"no pluginthreadasynccall", [](NPNetscapeFuncs& table) { table.pluginthreadasynccall = nullptr; },
       NPERR_INVALID_FUNCTABLE_ERROR},
  };
  const int starts = TestPluginRecord::libraryStarts;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh table for each row keeps one row's change out of the next.
    NPNetscapeFuncs browser = npapi_test::BrowserFunctions();
    row.change(browser);
    EXPECT_EQ(Initialize(&browser), row.expected);
  }
  // Checked after all rows: a refused table must not have started the library even once.
  EXPECT_EQ(TestPluginRecord::libraryStarts, starts);
}

// The plug-in's table inside a block marked after its end, to see how far
// NP_GetEntryPoints writes.
struct MarkedTable {
  static constexpr unsigned char kMark = 0xA5;

  // Only the size field gets a real value. Everything else holds the mark, so even a null pointer
  // written there shows up.
  explicit MarkedTable(std::size_t size) {
    std::memset(bytes, kMark, sizeof(bytes));
    const auto given = static_cast<uint16_t>(size);
    std::memcpy(bytes + offsetof(NPPluginFuncs, size), &given, sizeof(given));
  }
  // The cast relies on the alignas of `bytes`.
  NPPluginFuncs* table() { return reinterpret_cast<NPPluginFuncs*>(bytes); }
  // The first byte from `from` on that is not the mark; the end when none.
  std::size_t firstWrittenFrom(std::size_t from) const {
    while (from < sizeof(bytes) && bytes[from] == kMark) ++from;
    return from;
  }

  // The 32 spare bytes exceed the 16 that the longest row claims beyond the table, so writing up
  // to that claimed size still lands inside the block and is seen.
  alignas(NPPluginFuncs) unsigned char bytes[sizeof(NPPluginFuncs) + 32];
};

TEST(NpapiEntryPoints, ThePluginTableIsWrittenNoFurtherThanItsSize) {
  // setvalue comes right after getvalue, so its offset is the size of a table whose last member is
  // getvalue.
  constexpr std::size_t kThroughGetValue = offsetof(NPPluginFuncs, setvalue);
  const struct {
    const char* what;
    std::size_t size;
    NPError expected;
    std::size_t written;  // the size the table says afterwards; 0: left as it was
  } rows[] = {
      {"a table of our size", sizeof(NPPluginFuncs), NPERR_NO_ERROR, sizeof(NPPluginFuncs)},
      {"a longer table", sizeof(NPPluginFuncs) + 16, NPERR_NO_ERROR, sizeof(NPPluginFuncs)},
      {"a table that ends after getvalue", kThroughGetValue, NPERR_NO_ERROR, kThroughGetValue},
      {"a table that ends inside setvalue", kThroughGetValue + 4, NPERR_NO_ERROR, kThroughGetValue},
      {"a table without getvalue", offsetof(NPPluginFuncs, getvalue), NPERR_INVALID_FUNCTABLE_ERROR, 0},
      {"an empty table", 0, NPERR_INVALID_FUNCTABLE_ERROR, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    MarkedTable marked(row.size);
    EXPECT_EQ(NP_GetEntryPoints(marked.table()), row.expected);
    // A refused table must be untouched. The search starts at byte 2 because the first two bytes
    // hold the size the test put there.
    if (row.written == 0) {
      EXPECT_EQ(marked.firstWrittenFrom(sizeof(uint16_t)), sizeof(marked.bytes));
      continue;
    }
    EXPECT_EQ(marked.table()->size, row.written);
    EXPECT_NE(marked.table()->getvalue, nullptr);
    // Searching from the reported size covers the members left out as well as the spare bytes. For
    // the longer table that means all 32 spare bytes, though its given size claimed 16 of them.
    EXPECT_EQ(marked.firstWrittenFrom(row.written), sizeof(marked.bytes));
  }
}

}  // namespace
