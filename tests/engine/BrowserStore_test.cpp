/*
 * Runs a BrowserBackend store against a fake page held in memory. The fixture opens stores over a
 * FakeStorage that reads and writes one shared Page, so rows flushed by one store can be loaded by
 * the next. The tests first set the Page up with rows, raw text, a state or a refusal, then check
 * the values the store gives back, the keeping it reports and the batches that reached the Page.
 * The fixture also collects log lines, which the tests count to see what was dropped or refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/browser/BrowserBackend.h"
#include "engine/store/browser/BrowserStorage.h"

namespace kite {
namespace {

using json = nlohmann::json;
using State = BrowserStorage::State;
using Keeping = KeyValueStore::Keeping;

// What the page keeps, shared by every store opened over it: its object store by key, what it says
// of keeping, and the batches it was handed.
struct Page {
    json fields = json::object();
    std::optional<std::string> readText;  // what rows() hands over instead of the fields
    State state = State::kKept;
    // Makes commit() return false and leave fields unchanged. It is separate from state, so a page
    // can report kKept and still refuse a batch.
    bool refuses = false;
    std::vector<json> batches;
};

// The page side as browser-save.js plays it: one put per row of an accepted batch.
class FakeStorage : public BrowserStorage {
  public:
    explicit FakeStorage(std::shared_ptr<Page> page) : page_(std::move(page)) {}
    std::string savedRows() override {
        if (page_->readText) return *page_->readText;
        json rows = json::array();
        // Iterating a json object yields its values, and each value is a whole row carrying its
        // own key, so the dump has the same shape as the batches commit() takes.
        for (const auto& row : page_->fields) rows.push_back(row);
        return rows.dump();
    }
    bool commit(const std::string& rows) override {
        // With exceptions turned off, bad text parses to a discarded value. That is no array, so
        // the expectation fails with the text shown instead of the test ending in a throw.
        const json batch = json::parse(rows, nullptr, false);
        EXPECT_TRUE(batch.is_array()) << rows;
        // Recorded before the refusal check, so tests can also count batches the page did not
        // take.
        page_->batches.push_back(batch);
        if (page_->refuses || !batch.is_array()) return false;
        for (const json& row : batch) page_->fields[row.at("key").get<std::string>()] = row;
        return true;
    }
    State state() override { return page_->state; }

  private:
    std::shared_ptr<Page> page_;
};

class BrowserStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sink captures this, so TearDown must put the previous one back before the fixture is
        // destroyed.
        previousSink_ = setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
    }
    void TearDown() override { setLogSink(std::move(previousSink_)); }

    std::unique_ptr<KeyValueStore> open() {
        return BrowserBackend::open(std::make_unique<FakeStorage>(page_), "wyrmwing");
    }
    // Log lines so far that hold the text.
    int logged(const std::string& text) const {
        int count = 0;
        // The comparison adds 1 or 0, so a line holding the text twice still counts once.
        for (const std::string& line : logs_) count += line.find(text) != std::string::npos;
        return count;
    }

    std::shared_ptr<Page> page_ = std::make_shared<Page>();
    std::vector<std::string> logs_;

  private:
    LogSink previousSink_;
};

TEST_F(BrowserStoreTest, TypedValuesCrossToThePageAndBackWithAllTheirBits) {
    // Each text serves as a key and, with its index appended, as a value, so a mix-up between two
    // rows would show. The text with a NUL needs its length of 10 (3 + 1 + 6), since a plain
    // literal would end at the NUL.
    const std::vector<std::string> texts = {
        "it's",
        "\"double\"",
        "back\\slash",
        "",
        "Drachenflügel",
        "竜の翼",
        "🐉 breathes fire",
        std::string("nul\0inside", 10),
        "</script><script>",
        std::string(100000, 'w'),
    };
    constexpr std::int64_t kHuge = 3900000000007;  // past the 53 bits a JavaScript number holds exactly
    {
        // This store lives only inside the block. The one opened later has nothing but the Page to
        // load from, so its values prove the round trip.
        auto store = open();
        ASSERT_TRUE(store);
        store->setInt("gold", -7);
        store->setInt("most", std::numeric_limits<int>::max());
        store->setBool("flag", true);
        store->setBool("off", false);
        for (size_t i = 0; i < texts.size(); ++i)
            store->setString(texts[i], texts[i] + "|" + std::to_string(i));
        ASSERT_TRUE(store->flush());
    }
    // What the page holds is in its own terms: ints as decimal text, flags as booleans.
    EXPECT_EQ(page_->fields["gold"], (json{{"key", "gold"}, {"type", "int"}, {"value", "-7"}}));
    EXPECT_EQ(page_->fields["flag"], (json{{"key", "flag"}, {"type", "bool"}, {"value", true}}));
    // These two rows go straight into the page, so they test loading alone. The second value is
    // -2^63, the lowest a 64-bit integer holds.
    page_->fields["huge"] = {{"key", "huge"}, {"type", "int"}, {"value", std::to_string(kHuge)}};
    page_->fields["least"] = {{"key", "least"}, {"type", "int"}, {"value", "-9223372036854775808"}};

    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("gold"), -7);
    EXPECT_EQ(store->typeOf("gold"), KeyValueStore::Type::kInt);
    EXPECT_EQ(store->getInt("most"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->getInt64("huge"), kHuge);
    EXPECT_EQ(store->getInt64("least"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(store->typeOf("flag"), KeyValueStore::Type::kBool);
    EXPECT_TRUE(store->getBool("flag"));
    EXPECT_EQ(store->typeOf("off"), KeyValueStore::Type::kBool);
    EXPECT_FALSE(store->getBool("off"));
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store->typeOf(texts[i]), KeyValueStore::Type::kString);
        EXPECT_EQ(store->getString(texts[i]), texts[i] + "|" + std::to_string(i));
    }
    EXPECT_TRUE(logs_.empty());
}

TEST_F(BrowserStoreTest, AMalformedRowIsDroppedWithOneLineNamingItsKey) {
    struct Case {
        const char* key;
        json row;
    };
    // Each row breaks one rule: a missing or unknown type, a missing value, or a value of the
    // wrong JSON kind or form. "12a" starts with good digits, so the whole text has to be checked,
    // and 9223372036854775808 is one more than the largest 64-bit integer.
    const std::vector<Case> malformed = {
        {"no-type", {{"key", "no-type"}, {"value", "1"}}},
        {"type-number", {{"key", "type-number"}, {"type", 0}, {"value", "1"}}},
        {"unknown-type", {{"key", "unknown-type"}, {"type", "float"}, {"value", "2.5"}}},
        {"no-value", {{"key", "no-value"}, {"type", "int"}}},
        {"int-as-number", {{"key", "int-as-number"}, {"type", "int"}, {"value", 5}}},
        {"int-not-decimal", {{"key", "int-not-decimal"}, {"type", "int"}, {"value", "12a"}}},
        {"int-empty", {{"key", "int-empty"}, {"type", "int"}, {"value", ""}}},
        {"int-spaced", {{"key", "int-spaced"}, {"type", "int"}, {"value", " 12"}}},
        {"int-fraction", {{"key", "int-fraction"}, {"type", "int"}, {"value", "2.5"}}},
        {"int-past-64-bits",
         {{"key", "int-past-64-bits"}, {"type", "int"}, {"value", "9223372036854775808"}}},
        {"bool-as-text", {{"key", "bool-as-text"}, {"type", "bool"}, {"value", "true"}}},
        {"bool-as-number", {{"key", "bool-as-number"}, {"type", "bool"}, {"value", 1}}},
        {"string-as-number", {{"key", "string-as-number"}, {"type", "string"}, {"value", 5}}},
        {"string-null", {{"key", "string-null"}, {"type", "string"}, {"value", nullptr}}},
    };
    json rows = json::array({{{"key", "gold"}, {"type", "int"}, {"value", "2300"}}});
    for (const Case& c : malformed) rows.push_back(c.row);
    // Rows with no key to name are dropped with a line each too.
    rows.push_back({{"type", "int"}, {"value", "3"}});
    rows.push_back({{"key", 7}, {"type", "int"}, {"value", "3"}});
    rows.push_back("gold");
    // A good row after the malformed ones shows that loading carries on past them.
    rows.push_back({{"key", "day"}, {"type", "bool"}, {"value", false}});
    // Handed over as raw text because fields is indexed by key and could not hold rows that lack
    // one.
    page_->readText = rows.dump();

    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("gold"), 2300) << "rows beside a malformed one load";
    EXPECT_EQ(store->typeOf("day"), KeyValueStore::Type::kBool);
    for (const Case& c : malformed) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(store->has(c.key));
        EXPECT_EQ(logged(std::string("row ") + c.key + " is dropped"), 1);
    }
    EXPECT_EQ(logged("a row without a key is dropped"), 3);
    // The 14 keyed cases and 3 keyless rows make 17 lines, so the two good rows logged nothing.
    EXPECT_EQ(logs_.size(), malformed.size() + 3);
    EXPECT_EQ(store->keeping(), Keeping::kKept) << "the good rows are kept as before";
}

TEST_F(BrowserStoreTest, WhatIsNoListOfRowsStartsAnEmptySave) {
    // Covers text that does not parse, a list cut off before its end, and valid JSON that is not
    // an array. Each still opens as a usable store with one log line.
    for (const char* text : {"", "not json", "{\"key\": \"gold\"}", "[{\"key\": \"gold\"", "null"}) {
        SCOPED_TRACE(text);
        logs_.clear();
        page_->readText = text;
        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->has("gold"));
        EXPECT_EQ(logged("is not a list of rows"), 1);
        EXPECT_EQ(logs_.size(), 1u);
    }
    EXPECT_FALSE(BrowserBackend::open(nullptr, "wyrmwing"));
}

TEST_F(BrowserStoreTest, KeepingFollowsWhatThePageReports) {
    struct Case {
        State state;
        Keeping keeping;
        bool handsBatchesOver;
        const char* atOpen;  // the line the open logs, if any
    } cases[] = {
        {State::kKept, Keeping::kKept, true, nullptr},
        // A failed transaction's rows are the page's to put again, so the next batch still goes.
        {State::kFailing, Keeping::kCommitFailing, true, nullptr},
        {State::kInUse, Keeping::kInUse, false, "in use by another tab"},
        {State::kUnavailable, Keeping::kReadOnly, false, "keeps no storage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // A fresh Page per case keeps rows and batches of the previous case out of the counts
        // below.
        page_ = std::make_shared<Page>();
        page_->fields["gold"] = {{"key", "gold"}, {"type", "int"}, {"value", "500"}};
        page_->state = c.state;
        logs_.clear();
        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("gold"), 500) << "the save shows whatever the page can keep";
        EXPECT_EQ(logs_.size(), c.atOpen ? 1u : 0u);
        if (c.atOpen) {
            EXPECT_EQ(logged(c.atOpen), 1);
        }
        EXPECT_EQ(store->keeping(), c.keeping);
        EXPECT_EQ(store->readOnly(), !c.handsBatchesOver);
        // The write is made in the read-only cases too: it changes what this store returns, while
        // flush() reports false and no batch reaches the page.
        store->setInt("gold", 800);
        EXPECT_EQ(store->flush(), c.handsBatchesOver);
        EXPECT_EQ(page_->batches.size(), c.handsBatchesOver ? 1u : 0u);
        EXPECT_EQ(store->getInt("gold"), 800) << "this run sees its own writes";
        EXPECT_EQ(store->keeping(), c.keeping);
        page_->state = State::kKept;
        // The state is changed under an open store, so keeping() has to ask the page again. After
        // kFailing the batch had gone in, which gives kKept. After kInUse the flush had failed, so
        // kCommitFailing remains although the page now reports kKept.
        EXPECT_EQ(store->keeping(), c.handsBatchesOver ? Keeping::kKept : Keeping::kCommitFailing)
            << "a refused commit counts until one goes in";
    }
}

TEST_F(BrowserStoreTest, ARefusedBatchGoesAgainWithTheNext) {
    auto store = open();
    ASSERT_TRUE(store);
    int commits = 0;
    store->setCommitHook([&] { ++commits; });
    page_->refuses = true;
    {
        // Nested batches commit when the outermost ends, so "gold" and "gk_open1" must cross
        // together in one commit of 2 rows.
        KeyValueStore::Batch outer(store.get());
        store->setInt("gold", 2300);
        {
            KeyValueStore::Batch inner(store.get());
            store->setBool("gk_open1", true);
        }
        EXPECT_TRUE(page_->batches.empty()) << "the inner batch's end hands nothing over";
    }
    ASSERT_EQ(page_->batches.size(), 1u);
    EXPECT_EQ(page_->batches[0].size(), 2u) << "a batch crosses as one commit";
    // The hook ran once for the outer batch even though the page refused it.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(store->keeping(), Keeping::kCommitFailing);
    EXPECT_EQ(logged("did not take 2 writes"), 1);
    EXPECT_TRUE(page_->fields.empty());

    page_->refuses = false;
    store->setInt("day", 7);
    EXPECT_TRUE(store->flush());
    ASSERT_EQ(page_->batches.size(), 2u);
    // The 2 refused rows stayed staged and "day" joined them, which makes 3.
    EXPECT_EQ(page_->batches[1].size(), 3u) << "the refused rows go with the next batch";
    EXPECT_EQ(page_->fields["gold"]["value"], "2300");
    EXPECT_EQ(page_->fields["gk_open1"]["value"], true);
    EXPECT_EQ(page_->fields["day"]["value"], "7");
    EXPECT_EQ(store->keeping(), Keeping::kKept);
    // With nothing staged, flush() still succeeds, and the batch count stays at 2.
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(page_->batches.size(), 2u) << "nothing staged, nothing handed over";
}

}  // namespace
}  // namespace kite
