/*
 * Runs the engine under test control: the constructor plugs recording and null back ends into the
 * shared Director, and the destructor unplugs them again. Between the two, a test moves the clock
 * by whole frames, sends touches and keys through the Director's routers, and inspects the running
 * scene by walking its node tree. Log capture and the temporary directory follow the same pattern
 * of taking hold on construction and giving back on destruction. Since the Director, log sink,
 * Java side and calendar are process-wide, harnesses must not overlap.
 */
#include "tests/support/Harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "engine/core/KeyRouter.h"
#include "engine/core/TouchRouter.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextLabel.h"
#include "engine/store/KeyValueStore.h"

namespace kite::testkit {

// The sink holds a pointer to this object, so the capture must stay in place while installed. The
// mutex lets lines arrive from other threads while a test reads them.
LogCapture::LogCapture() {
    previous_ = setLogSink([this](std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    });
}

// Puts back the sink that was there before, so nested captures must end in the reverse order of
// their creation.
LogCapture::~LogCapture() {
    setLogSink(std::move(previous_));
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Takes no lock itself: count() locks the same mutex, which is not recursive.
bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

// Counts matching lines, not occurrences: a line that holds the text twice adds one.
size_t LogCapture::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wyrmwing-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so the finished path is read from pattern
    // afterwards.
    char* made = mkdtemp(pattern.data());
    if (!made) ADD_FAILURE() << "cannot make a temporary directory";
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::optional<bool> RecordingJavaSide::getSoundSet() {
    ++soundQueries;
    return soundSet;
}

bool RecordingJavaSide::doPay(int pack) {
    if (!hasDoPay) return false;
    // The payment is recorded before the callback runs, so onPay already sees it in the list.
    payments.push_back(pack);
    if (onPay) onPay(pack);
    return true;
}

bool RecordingJavaSide::payCredited(int pack) {
    if (!hasPayCredited) return false;
    credited.push_back(pack);
    if (onCredited) onCredited(pack);
    return true;
}

bool RecordingJavaSide::payRestore(int pack) {
    if (!hasPayRestore) return false;
    restored.push_back(pack);
    return true;
}

bool RecordingJavaSide::keyExit() {
    if (!hasKeyExit) return false;
    ++exits;
    return true;
}

Harness::Harness() {
    Director& d = director();
    d.reset();
    d.setRenderer(&renderer);
    d.setAudio(&audio);
    setJavaSide(&java);
    // A fixed date keeps tests that depend on the day from changing with the real calendar.
    setCalendarSource([] { return CalendarDate{2026, 6, 15}; });
}

Harness::~Harness() {
    // The renderer, audio and Java side are members and die after this body, while the Director
    // lives on. The reset comes first, while they are still connected, and then the pointers to
    // them are cleared.
    Director& d = director();
    d.reset();
    d.setRenderer(nullptr);
    d.setAudio(nullptr);
    d.files().setRoot(".");
    d.files().setSearchPaths({""});
    setJavaSide(nullptr);
    setCalendarSource({});
}

void Harness::setContentRoot(const std::string& root) {
    director().files().setRoot(root);
    director().files().setSearchPaths({"hd"});
}

void Harness::setToday(CalendarDate date) {
    setCalendarSource([date] { return date; });
}

void Harness::advanceFrames(int n) {
    for (int i = 0; i < n; ++i) director().frame(kFrame);
}

void Harness::advanceSeconds(double seconds) {
    // Rounds to the nearest frame, so a division that lands just under a whole number loses none:
    // 0.1 s is 6 frames, and 0.02 s, or 1.2 frames, is 1.
    advanceFrames(static_cast<int>(seconds / kFrame + 0.5));
}

void Harness::advanceTimer(RefCounted* target, const std::string& key, int n) {
    Scheduler& s = director().scheduler();
    // The goal counts from the firings so far, so earlier ones do not shorten the wait.
    uint64_t goal = s.fireCount(target, key) + static_cast<uint64_t>(n);
    // The bound ends a wait for a timer that stays scheduled but does not fire; a million frames
    // are about 4.6 hours of virtual time.
    for (int frames = 0; frames < 1'000'000; ++frames) {
        if (!s.isScheduled(target, key)) {
            ADD_FAILURE() << "timer " << key << " is not scheduled";
            return;
        }
        if (s.fireCount(target, key) >= goal) return;
        director().frame(kFrame);
    }
    ADD_FAILURE() << "timer " << key << " never fired " << n << " times";
}

void Harness::press(Vec2 p) {
    director().touches().began(p);
}
void Harness::move(Vec2 p) {
    director().touches().moved(p);
}
void Harness::release(Vec2 p) {
    director().touches().ended(p);
}
void Harness::tap(Vec2 p) {
    press(p);
    release(p);
}
void Harness::cancel() {
    director().touches().cancelled();
}
void Harness::keyBack() {
    director().keys().back();
}
void Harness::keyMenu() {
    director().keys().menu();
}

// An empty path gives the running scene itself; a missing step or no scene gives nullptr.
Node* Harness::find(std::initializer_list<int> tags) const {
    Node* n = Director::shared().runningScene();
    for (int tag : tags) {
        if (!n) return nullptr;
        n = n->childByTag(tag);
    }
    return n;
}

std::vector<Node*> Harness::allNodes() const {
    std::vector<Node*> out;
    std::function<void(Node*)> walk = [&](Node* n) {
        out.push_back(n);
        for (Node* c : n->children()) walk(c);
    };
    if (Node* root = Director::shared().runningScene()) walk(root);
    return out;
}

Vec2 Harness::centreOf(const Node* node) {
    Size s = node->contentSize();
    return node->convertToWorld({s.width / 2, s.height / 2});
}

std::vector<Node*> Harness::visibleNodes() const {
    std::vector<Node*> out;
    std::function<void(Node*)> walk = [&](Node* n) {
        // Returning before the children drops the whole subtree, which is how a hidden ancestor
        // hides its descendants.
        if (!n->isVisible()) return;
        out.push_back(n);
        for (Node* c : n->children()) walk(c);
    };
    if (Node* root = Director::shared().runningScene()) walk(root);
    return out;
}

std::vector<std::string> Harness::visibleTexts() const {
    std::vector<std::string> out;
    for (Node* n : visibleNodes()) {
        if (auto* t = dynamic_cast<TextLabel*>(n))
            out.push_back(t->string());
        else if (auto* d = dynamic_cast<DigitLabel*>(n))
            out.push_back(d->string());
    }
    return out;
}

KeyValueStore& Harness::store() {
    if (!director().store()) {
        bool opened = director().openStore(saveFile());
        EXPECT_TRUE(opened) << "cannot open the store";
    }
    return *director().store();
}

}  // namespace kite::testkit
