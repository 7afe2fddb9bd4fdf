#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "game/ui/AnimationLoader.h"
#include "game/ui/QM_Screen.h"

namespace kite {
class Animation;
class Menu;
class ColorLayer;
class DigitLabel;
class Layer;
class Node;
class Sprite;
class SpriteGroup;
}  // namespace kite

class QM_App;
class QM_Sp;
class QM_Fj;
class QM_Bullet;
class QM_Item;
struct ShotHit;

// The battle: one layer holding the map, the enemies, items and bullets, the heroine and the HUD.
// Its operations are spread over files by concern: set-up and HUD, the frame update, control,
// pause, the heroine, bullets, the regular wave and enemy fire; each special enemy kind and boss,
// and the rockets, in battle/kinds.
class QM_Game : public QM_ScreenOf<QM_Game> {
  public:
    const char* typeName() const override { return "QM_Game"; }
    ~QM_Game() override;

    // Set-up and HUD.
    virtual bool initRes();
    kite::Menu* addBTN_ex(const char* frame, kite::Node* parent, kite::Vec2 position,
                          void (QM_Game::*callback)(kite::Node*), bool visible, int z, int tag);
    kite::Animation* loadAct(const char* prefix, int count, float delay);

    // Lifecycle and keys.
    void onEntryDone() override;
    void onExit() override;
    void onKeyBack() override;
    void onKeyMenu() override;
    void reGame();
    // The app came back to the foreground: a running battle opens its pause menu.
    void comeToForeground();

    // The frame updates.
    void updateMap(float dt);
    void updateGame(float dt);

    // Control.
    bool onTouchBegan(const kite::Touch& touch) override;
    void onTouchMoved(const kite::Touch& touch) override;
    void onTouchEnded(const kite::Touch& touch) override;
    // Places the heroine at (x, y) within her bounds; drags and the desktop's keys both steer here.
    void steerRole(float x, float y);
    // A held direction (the desktop's keys and stick) moves her by (dx, dy), under a drag's rules.
    void steerBy(float dx, float dy);
    void super_move(int length, int speed);
    void super_move_ex();
    void gameStartItem(kite::Node* sender);

    // Pause.
    void gamePause(kite::Node* sender);
    void pauseStateFuc(kite::Node* sender);
    void gameResume();
    void pauseGame();
    void resumeGame();

    // The heroine and her pets.
    void addRole();
    void roleActFly(kite::Node* node);
    float distancePoint(float x1, float y1, float x2, float y2) const;

    // Bullets.
    void addBullet(int kind, float x, float y);
    void addBullet_pet(int kind, int value, int level, float x, float y);

    // The regular wave, and the enemy fire every firing kind draws from.
    void addEnemy(int kind);
    void addEnemyBullet(int pattern, float x, float y);

    // The special kinds and the bosses, each defined in its own file in battle/kinds: its spawn, and
    // for those that stay on the field the action loop with its move and shoot steps.
    void addEnemy_20();  // kind 120
    void addEnemy_21();  // kind 121
    void addEnemy_22();  // kind 122
    void addEnemy_23();  // kind 123
    void enemy23_Act(QM_Sp* enemy);
    void enemy_Move0(QM_Sp* enemy);
    void enemy_Shoot0(QM_Sp* enemy);
    void addEnemy_24();  // kind 124
    void enemy24_Act(QM_Sp* enemy);
    void enemy_Move1(QM_Sp* enemy);
    void enemy_Shoot1(QM_Sp* enemy);
    void addEnemy_25(float x, float y);  // kind 125
    void addEnemy_100();                 // kind 200, boss 0
    void enemy100_Act(QM_Sp* enemy);
    void enemy_Move100(QM_Sp* enemy);
    void enemy_Shoot100(QM_Sp* enemy);
    void addEnemy_101();  // kind 201, boss 1
    void enemy101_Act(QM_Sp* enemy);
    void enemy_Move101(QM_Sp* enemy);
    void enemy_Shoot101(QM_Sp* enemy);

    // Rockets (battle/kinds/Rockets.cpp): one rocket, and the field's timeline that sends them.
    void addRocket(int flag, float x, float y);
    void dealYunShi();

    // Call-backs at the end of action sequences.
    void act_over(kite::Node* node);          // removes the node from gameLayer
    void act_over_ex(kite::Node* node);       // removes it from the screen
    void bullet_move_over(kite::Node* node);  // stops and hides it; the clean-up discards it
    void item_move_over(kite::Node* node);    // removes it from itemLayer
    void xxx_over(kite::Node* node);          // the magnet's inner ring back to full size
    void xxx_over_ex(kite::Node* node);       // and the outer one

    // The player's bomb clears the field.
    void gameSkill(kite::Node* sender);
    void addSkillDownEfx();
    void act_over_jh(kite::Node* node);  // the dragon's pass is over: bombs may come again
    void clearEnemyAndBullet();
    void bombEnemy(int waveId);  // a kind-108 enemy takes its whole wave with it

    // End of battle: credits and saves the battle, opens the next level after a victory, and
    // shows the result.
    void gameOver_new(bool win);

    // Collisions, items and destruction: what a hit, a pickup or a kill does to the battle.
    // Positions are the object's, truncated to whole points.
    void addBombEfx(int x, int y, int kind);     // a destroyed enemy: drop, locks, target, kill
    void addBombEfx_no(int x, int y, int kind);  // the explosion alone
    void addOtherEfx(int k, int x, int y);       // the big blast of a kind-108 enemy (k 3)
    void dropItem(int x, int y);                 // the drop of a destroyed enemy above her
    void addBombEfx_box(int x, int y);           // a coin knocked out of an item box
    void addEatItem(int k, int x, int y);        // the pickup flash: 0 common, 1 coin
    void addItemEfx(int k, int x, int y);        // a power-up's sign over her head

    // The game-state record, taken once when the battle is made: every step reads and writes it.
    QM_App& app;

    // Members, in this order.
    kite::Size winSize;
    kite::Sprite* mapBg0 = nullptr;
    kite::Sprite* mapBg1 = nullptr;
    int fireTick = 0;
    int dragonShotTick = 0;
    int bulletSerial = 0;
    int moveTick = 0;
    int enemyTick = 0;
    int startItemTick = 0;
    QM_Sp* leftPet = nullptr;
    QM_Sp* rightPet = nullptr;
    float touchStartX = 0, roleStartX = 0, touchStartY = 0, roleStartY = 0;
    kite::SpriteGroup* bulletBatch = nullptr;
    int moveDistance = 0;
    kite::DigitLabel* moveLabel = nullptr;
    kite::DigitLabel* goldLabel = nullptr;
    kite::Layer* enemyLayer = nullptr;
    kite::Layer* itemLayer = nullptr;
    kite::ColorLayer* gameLayer = nullptr;
    kite::ColorLayer* pauseLayer = nullptr;
    kite::ColorLayer* bannerLayer = nullptr;
    kite::Layer* missionLayer = nullptr;
    kite::Layer* bossHpLayer = nullptr;
    bool bombCooling = false;
    int bombCoolTick = 0;
    int battleGold = 0;
    bool paused = false;
    int startItemShown = 0;
    bool failShown = false;
    int rocketTick = 0, rocketVolleyTick = 0;
    bool gotItem4 = false, gotItem5 = false, gotItem6 = false;
    bool wantEnemy8 = false;
    int enemy8Tick = 0;
    int waveCount = 0;
    int startDelayTick = 0;
    bool gameEnded = false;
    float enemyMoveTime = 0;
    kite::ColorLayer* skillDimLayer = nullptr;
    bool skillFxOn = false;
    bool wantEnemy9 = false;
    int enemy9Tick = 0;
    int sprintLength = 0, sprintSpeed = 0;
    bool sprintStarting = false;
    bool enemy23Lock = false, enemy24Lock = false;
    int wave20Tick = 0, wave21Tick = 0, wave22Tick = 0, wave23Tick = 0, wave24Tick = 0;
    int lives = 0;
    int missionProgress = 0;

    // HUD tags.
    static constexpr int kBombButtonTag = 11;
    static constexpr int kBombCountTag = 444;
    static constexpr int kLifeIconTag = 50000;  // + life index
    static constexpr int kWonBannerTag = 1;
    static constexpr int kFailedBannerTag = 2;
    static constexpr int kPauseButtonTag = 1111;
    static constexpr int kResumeButtonTag = 1001;
    static constexpr int kLeaveButtonTag = 1003;
    static constexpr int kStartSprintTag = 5001;
    static constexpr int kBossFillTag = 10;
    static constexpr int kMissionProgressTag = 555;
    static constexpr int kFlashTag = 12;  // the flash around her at a bomb or a sprint's end

  protected:
    const char* exitText() const override { return "exit"; }

  private:
    friend QM_Game* screen::create<QM_Game>();
    QM_Game();

    // Every hit flash, shot and blast of this battle shares one animation per kind.
    animations::Cache animationCache;

    // Set-up, in initRes's order.
    void resetCounters();
    void buildMap();
    void buildHud();
    void buildBossBarAndMission();

    // The steps of updateGame, in their order. A step that returns false ends the update.
    void stepBossBar();  // the HUD's, before anything may end the update
    bool stepWinSequence();
    bool stepFailSequence();
    void stepSprint();
    void endSprint();
    void stepStartItem();
    void stepCounters();
    void stepFire();
    bool stepStartDelay();
    void stepDifficulty();
    void stepDistance();
    void stepExtraEnemies();
    void stepSpecialWaves();
    void stepRegularWave();
    void stepBoss();
    void stepAllItems();
    void stepBombCooling();
    // The flash that grows from her over the field in the given time, then goes.
    void addRoleFlash(float seconds);

    // Collisions: the three passes, each followed by its clean-up, and the life-loss rule.
    enum class Harm { ignored, absorbed, taken };
    bool enemyPass();  // false: the last life went to an enemy contact, and the update ends
    void bulletPass();
    void itemPass();
    Harm loseLife(const char* sound);
    void refreshLives();
    void hitEnemy(QM_Sp* enemy, QM_Bullet* bullet, const ShotHit& hit);
    void killEnemy(QM_Sp* enemy, bool withBlast);
    void pullItem(QM_Item* item, kite::Vec2 hero, bool magnetOn);
    void pickUp(QM_Item* item);
};
