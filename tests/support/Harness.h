#pragma once
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/Calendar.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaSide.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Node.h"

namespace kite {
class KeyValueStore;

// A recorded sound request as a failing expectation shows it.
inline void PrintTo(const RecordingAudio::Call& call, std::ostream* out) {
    *out << '{' << call.op << (call.name.empty() ? "" : " ") << call.name << '}';
}
}  // namespace kite

namespace kite::testkit {

// Captures every log line while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    LogSink previous_;
};

// A fresh directory, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// A Java side that answers as told and remembers what it was asked.
class RecordingJavaSide : public JavaSide {
  public:
    std::optional<bool> getSoundSet() override;
    std::string getLanguage() override { return language; }
    bool doPay(int pack) override;
    bool payCredited(int pack) override;
    bool payRestore(int pack) override;
    bool keyExit() override;

    std::optional<bool> soundSet = true;  // nullopt: the method is missing
    std::string language = "none";        // "none": the method is missing
    bool hasDoPay = true, hasKeyExit = true, hasPayCredited = true, hasPayRestore = true;
    int soundQueries = 0, exits = 0;
    std::vector<int> payments, credited, restored;
    // Runs inside doPay and payCredited: what the store holds at the moment the Java side is called.
    std::function<void(int pack)> onPay, onCredited;
};

// The engine on the null renderer with a virtual clock, recording audio, log and Java side, and a
// temporary save directory. Frames are 1/60 s.
class Harness {
  public:
    static constexpr double kFrame = 1.0 / 60;
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Director& director() { return Director::shared(); }
    void setContentRoot(const std::string& root);
    void setToday(CalendarDate date);

    void advanceFrames(int n);
    void advanceSeconds(double seconds);
    // Runs frames until the target's timer has fired n more times (fails the test if it never does).
    void advanceTimer(RefCounted* target, const std::string& key, int n);

    // Touches and keys at design points.
    void press(Vec2 p);
    void move(Vec2 p);
    void release(Vec2 p);
    void tap(Vec2 p);
    // The platform takes the finger away (the touch is cancelled, not ended).
    void cancel();
    void keyBack();
    void keyMenu();

    // A node of the running scene by a path of tags (each step a child with that tag).
    Node* find(std::initializer_list<int> tags) const;
    // The first node of type T in the running scene, depth first; nullptr when there is none.
    template <class T>
    T* first() const {
        for (Node* n : allNodes())
            if (auto* found = dynamic_cast<T*>(n)) return found;
        return nullptr;
    }
    // Every node of the running scene, depth first.
    std::vector<Node*> allNodes() const;
    // The design point at the middle of the node's content.
    static Vec2 centreOf(const Node* node);
    // Every node of the running scene that is drawn (visible with all its ancestors).
    std::vector<Node*> visibleNodes() const;
    // Every visible label's text, in tree order.
    std::vector<std::string> visibleTexts() const;

    // The store in the temporary save directory (opened on first use).
    KeyValueStore& store();
    std::string saveFile() const { return saves.file("wyrmwing.db"); }

    NullRenderer renderer;
    RecordingAudio audio;
    RecordingJavaSide java;
    LogCapture log;
    TempDir saves;
};

}  // namespace kite::testkit
