#pragma once
// The battle the benchmarks time, held in place: a real battle of the generated content pack with
// its field made by the game's own waves and shots and then held, so that every call starts from the
// same field. The desktop's benchmarks and the browser's worst-battle page both play it.
//
// The worst update is the boss level 10 with the boss, 40 enemies, 150 bullets and 40 items, every
// collision pass hitting something on every update: her shots strike the enemies (whose life is
// made too large to run out, so the boss never falls and the level never ends), enemy shots lie on
// her (she is kept invincible, so every touch is a real hit that costs nothing), items lie on her to
// be picked up, and more within her magnet's reach are pulled every update. What a pass uses up is
// put back outside the timing.
//
// The field is made by the game's own waves and shots, then held in place: every enemy hovers and
// every bullet sways where it was put, so none leaves. What the battle adds while it runs (her
// shots, new waves) is timed as it is made and taken away again outside the timing, so every call
// starts from the same field. The run is a fixed number of calls from a fixed seed: the same
// battle every time.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/TimedActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteGroup.h"
#include "game/app/AppDelegate.h"
#include "game/battle/QM_Game.h"
#include "game/battle/content/BattleRules.h"
#include "game/battle/content/QM_Bullet.h"
#include "game/battle/content/QM_Fj.h"
#include "game/battle/content/QM_Item.h"
#include "game/battle/content/QM_Sp.h"
#include "game/screens/QM_Teach.h"
#include "game/state/Mission.h"
#include "game/state/QM_App.h"

namespace bench {

constexpr long kSeed = 20260615;
constexpr int kWidth = 1067, kHeight = 640;
constexpr int kEnemies = 40, kBullets = 150;
constexpr int kEnemyColumns = 8;       // the enemies stand in a grid of 8 by 5 on the right
constexpr int kEveryNthEnemyShot = 4;  // one bullet in four is an enemy's, the rest are hers
constexpr double kFrameSeconds = 1.0 / 60;
constexpr float kUpdateSeconds = 0.03f;  // the battle's update interval

// What the field holds besides the enemies and bullets of the flight.
struct FieldPlan {
    int levelIndex;  // 0: level 1
    bool worst;      // the boss, items, and every pass hitting something
};
constexpr FieldPlan kFlight{0, false}, kWorst{9, true};

constexpr int kItems = 40;
constexpr int kItemsOnHer = 4;       // picked up on every update
constexpr int kItemsInReach = 16;    // pulled by her magnet on every update
constexpr int kEnemyShotsOnHer = 3;  // touch her on every update
constexpr float kMagnetRing = 200;   // well inside the magnet's reach, well outside her body
constexpr int kEndlessLife = 1000000000;
constexpr int kFirstEnemyShotKind = 400;                    // below: her shots
constexpr std::array<int, 6> kItemKinds{1, 7, 8, 1, 4, 5};  // coins, gems, magnet, double shot
constexpr std::array<int, 2> kPickedKinds{1, 7};            // a coin and a gem: the battle goes on as before

// A fresh save folder for the run, removed with everything in it.
class SaveFolder {
  public:
    SaveFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "battle-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~SaveFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The game launched on the given renderer and a battle on level 1 started as the level map starts
// one, with the first battle's start delay already behind the player. Log lines are dropped while
// it runs: the benchmark times the game, not the terminal.
class Battle {
  public:
    // contentRoot: the folder that holds the pack's "hd".
    Battle(kite::Renderer& renderer, const FieldPlan& plan, const std::string& contentRoot) : plan_(plan) {
        previousSink_ = kite::setLogSink([](std::string_view) {});
        kite::Director& d = kite::Director::shared();
        d.reset();
        d.setRenderer(&renderer);
        d.setWindowPixels({kWidth, kHeight});
        d.files().setRoot(contentRoot);
        d.files().setSearchPaths({"hd"});
        if (saves_.path().empty() || !d.openStore(saves_.path() + "/wyrmwing.db")) {
            error_ = "no save store in a temporary folder";
            return;
        }
        QM_App::purge();
        srand48(kSeed);
        app_ = std::make_unique<AppDelegate>();
        if (!app_->run()) {
            error_ = "the game did not launch";
            return;
        }
        d.frame(kFrameSeconds);
        QM_App& record = *QM_App::share();
        if (!setMission(record, plan.levelIndex) || record.bossLevel != plan.worst) {
            error_ = "the level has not the mission the field needs";
            return;
        }
        record.teach0Complete = true;
        record.teachIndex = QM_Teach::kPageCount;  // a player past the tutorial: no page freezes the battle
        d.replace(QM_Game::scene(), 0);
        // Up to the end of the battle's entry, when its update is first scheduled.
        for (int i = 0; i < 10 && !((game_ = findGame()) && game_->isScheduled("updateGame")); ++i)
            d.frame(kFrameSeconds);
        if (!game_ || !game_->isScheduled("updateGame")) {
            error_ = "the battle did not start";
            return;
        }
        fill();
    }
    ~Battle() {
        kite::Director& d = kite::Director::shared();
        field_.clear();
        members_.clear();
        d.reset();  // textures go back to the renderer that made them
        d.setRenderer(nullptr);
        QM_App::purge();
        app_.reset();
        kite::setLogSink(std::move(previousSink_));
    }
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // Empty when the battle is running with its whole field.
    const std::string& error() const { return error_; }
    QM_Game& game() { return *game_; }

    // Takes away what the battle added since the field was made and puts back what a pass used up;
    // returns false when an enemy of the field has gone (the field would no longer be the one
    // measured).
    bool restoreField() {
        for (kite::Node* layer : fieldLayers()) {
            std::vector<kite::RefPtr<kite::Node>> added;
            for (kite::Node* child : layer->children())
                if (!field_.contains(child)) added.emplace_back(child);
            for (const kite::RefPtr<kite::Node>& child : added) layer->removeChild(child.get(), true);
        }
        refill();
        return countOnField(game_->enemyLayer) == enemiesOnField_ &&
               countOnField(game_->bulletBatch) == kBullets &&
               countOnField(game_->itemLayer) == itemsOnField_;
    }

    // What the passes used up, and were given back: her shots that struck an enemy, enemy shots
    // that touched her, items she picked up.
    struct Refills {
        long herShots = 0, enemyShots = 0, items = 0;
    };
    const Refills& refills() const { return refills_; }

    // The life her shots took from the field's enemies so far.
    long damageDealt() const {
        long damage = 0;
        for (const Member& m : members_)
            if (auto* enemy = dynamic_cast<const QM_Sp*>(m.node.get())) damage += kEndlessLife - enemy->life;
        return damage;
    }

    // The field's items the magnet holds now.
    int itemsAttracted() const {
        int n = 0;
        for (const Member& m : members_)
            if (auto* item = dynamic_cast<const QM_Item*>(m.node.get()); item && item->attracted) ++n;
        return n;
    }

    int countOnField(kite::Node* layer) const {
        int n = 0;
        for (kite::Node* child : layer->children())
            if (child->isVisible() && field_.contains(child)) ++n;
        return n;
    }

  private:
    std::array<kite::Node*, 3> fieldLayers() const {
        return {game_->enemyLayer, game_->bulletBatch, game_->itemLayer};
    }

    struct Member {
        kite::RefPtr<kite::Node> node;
        kite::Node* layer;
        kite::Vec2 at;
        bool sways;
    };

    // Puts every used-up shot and item back where it was (an enemy that went stays gone), and on
    // the worst field keeps her invincible with the magnet on.
    void refill() {
        for (const Member& m : members_) {
            kite::Node* node = m.node.get();
            if ((node->parent() && node->isVisible()) || dynamic_cast<QM_Sp*>(node)) continue;
            if (node->parent()) node->removeFromParent(true);
            node->setVisible(true);
            node->setPosition(m.at);
            m.layer->addChild(node);
            if (m.sways) sway(*node);
            if (auto* item = dynamic_cast<QM_Item*>(node)) {
                item->attracted = false;
                ++refills_.items;
            } else if (auto* bullet = dynamic_cast<QM_Bullet*>(node)) {
                ++(bullet->kind < kFirstEnemyShotKind ? refills_.herShots : refills_.enemyShots);
            }
        }
        if (!plan_.worst) return;
        QM_App* app = QM_App::share();
        app->roleInvincible = true;
        app->roleInvincibleTick = 0;
        app->roleSprite->magnetOn = true;
    }

    QM_Game* findGame() const {
        kite::Scene* scene = kite::Director::shared().runningScene();
        if (!scene) return nullptr;
        for (kite::Node* child : scene->children())
            if (auto* g = dynamic_cast<QM_Game*>(child)) return g;
        return nullptr;
    }

    // The enemies have life enough for the whole run, and their hit boxes where they stand (they
    // keep them up to date on their own clock, which a lone update does not run).
    void fill() {
        QM_App* app = QM_App::share();
        kite::Node* enemies = game_->enemyLayer;
        // A boss level sends no waves of its own: the grid is made with its waves switched on.
        const bool bossLevel = app->bossLevel;
        app->bossLevel = false;
        for (int wave = 0; wave < kEnemies / 4; ++wave) game_->addEnemy(0);
        app->bossLevel = bossLevel;
        int placed = 0;
        for (kite::Node* child : enemies->children()) {
            auto* enemy = dynamic_cast<QM_Sp*>(child);
            if (!enemy) continue;
            const int column = placed % kEnemyColumns, row = placed / kEnemyColumns;
            hover(*enemy, 380.f + 85.f * static_cast<float>(column), 110.f + 105.f * static_cast<float>(row));
            ++placed;
        }
        if (plan_.worst) {
            game_->addEnemy_100();
            app->bossSpawned = true;
            enemiesOnField_ = kEnemies + 1;
        }
        for (kite::Node* child : enemies->children())
            if (auto* enemy = dynamic_cast<QM_Sp*>(child)) {
                if (enemy->isBoss()) hover(*enemy, 820.f, 320.f);
                enemy->life = enemy->maxLife = kEndlessLife;
                enemy->updateSp(kUpdateSeconds);
            }
        app->roleSprite->updateSp(kUpdateSeconds);

        // Her shots and the enemies' in rows across the screen, the enemies' clear of her.
        for (int i = 0; game_->bulletBatch->children().size() < static_cast<size_t>(kBullets); ++i) {
            const float x = 300.f + 50.f * static_cast<float>(i % 15),
                        y = 60.f + 52.f * static_cast<float>(i / 15);
            if (i % kEveryNthEnemyShot == kEveryNthEnemyShot - 1)
                game_->addEnemyBullet(0, x, y);
            else
                game_->addBullet(QM_App::share()->bulletLevel[0], x, y);
        }
        for (kite::Node* child : game_->bulletBatch->children()) sway(*child);
        if (plan_.worst) fillWorst();

        for (kite::Node* layer : fieldLayers())
            for (kite::Node* child : layer->children()) {
                members_.push_back({kite::RefPtr<kite::Node>(child), layer, child->position(),
                                    layer == game_->bulletBatch && child->runningActionCount() > 0});
                field_.insert(child);
            }
        kite::AutoreleasePool::shared().drain();
        if (countOnField(enemies) != enemiesOnField_ || countOnField(game_->bulletBatch) != kBullets ||
            countOnField(game_->itemLayer) != itemsOnField_)
            error_ = "the field could not be filled (missing pictures?)";
    }

    // Items on her, around her and across the field, and a few enemy shots on her.
    void fillWorst() {
        QM_App* app = QM_App::share();
        QM_Fj* hero = app->roleSprite;
        const kite::Vec2 her = hero->position();

        int moved = 0;
        for (kite::Node* child : game_->bulletBatch->children()) {
            auto* bullet = dynamic_cast<QM_Bullet*>(child);
            if (!bullet || bullet->kind < kFirstEnemyShotKind || moved == kEnemyShotsOnHer) continue;
            bullet->stopAllActions();
            bullet->setPosition(her);
            ++moved;
        }

        for (int i = 0; i < kItems; ++i) {
            kite::Vec2 at = her;
            int kind = kItemKinds[static_cast<size_t>(i) % kItemKinds.size()];
            if (i < kItemsOnHer) {
                kind = kPickedKinds[static_cast<size_t>(i) % kPickedKinds.size()];
            } else if (i < kItemsOnHer + kItemsInReach) {
                // A half ring in front of her, from above to below.
                const float angle =
                    3.14159265f * (static_cast<float>(i - kItemsOnHer) / (kItemsInReach - 1) - 0.5f);
                at = {her.x + kMagnetRing * std::cos(angle), her.y + kMagnetRing * std::sin(angle)};
            } else {
                const int k = i - kItemsOnHer - kItemsInReach;
                at = {560.f + 90.f * static_cast<float>(k % 5), 80.f + 120.f * static_cast<float>(k / 5 % 5)};
            }
            QM_Item* item = QM_Item::createNode(battle_rules::itemPicture(kind), kind);
            if (!item) return;
            item->setPosition(at);
            game_->itemLayer->addChild(item);
        }
        itemsOnField_ = kItems;
        hero->magnetOn = true;
        app->roleInvincible = true;
    }

    // The enemy stays where it is put, flapping and bobbing, instead of crossing the screen.
    static void hover(QM_Sp& enemy, float x, float y) {
        enemy.stopAllActions();
        enemy.setPosition(x, y);
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "enemy%d_", enemy.kind - 100);
        if (kite::Animation* flap = enemy.loadAct(prefix, 4, 0.1f))
            enemy.runAction(kite::RepeatForever::create(kite::Animate::create(flap)));
        enemy.runAction(kite::RepeatForever::create(
            kite::Sequence::create({kite::MoveBy::create(1, {0, 20}), kite::MoveBy::create(1, {0, -20})})));
    }

    // The bullet moves to and fro in place instead of leaving the screen.
    static void sway(kite::Node& bullet) {
        bullet.stopAllActions();
        bullet.runAction(kite::RepeatForever::create(kite::Sequence::create(
            {kite::MoveBy::create(0.5f, {40, 0}), kite::MoveBy::create(0.5f, {-40, 0})})));
    }

    FieldPlan plan_;
    int enemiesOnField_ = kEnemies, itemsOnField_ = 0;
    Refills refills_;
    kite::LogSink previousSink_;
    SaveFolder saves_;
    std::unique_ptr<AppDelegate> app_;
    QM_Game* game_ = nullptr;
    std::vector<Member> members_;  // keeps the field alive for the checks, and where it stood
    std::unordered_set<const kite::Node*> field_;
    std::string error_;
};

}  // namespace bench
