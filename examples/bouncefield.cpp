// bouncefield: a walk through a level with polygon collisions, shooting bullets that fall under
// gravity and bounce off the level until they have flown 600 updates without a bounce.
#include <cmath>
#include <iterator>
#include <list>
#include <memory>
#include <string>

#include "demo_checks.h"
#include "frame_rate.h"
#include "layer/lumo.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/system.h"

using namespace lumo;
namespace pf = lumo::platform;

namespace {

constexpr float GRAVITY = 0.01f;

struct TBullet {
    Ref<TMesh> ent;
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    int life = 0;

    static inline std::list<std::unique_ptr<TBullet>> bullets;
    static inline int count = 0;

    static void Shoot(float x, float y, float z, float nx, float ny, float nz) {
        ++count;
        auto b = std::make_unique<TBullet>();
        b->ent = CreateSphere(8);
        EntityColor(b->ent, static_cast<float>(pf::Rand(191, 1) + 64),
                    static_cast<float>(pf::Rand(191, 1) + 64), static_cast<float>(pf::Rand(191, 1) + 64));
        b->x = x, b->y = y, b->z = z;
        b->vx = nx, b->vy = ny, b->vz = nz;
        PositionEntity(b->ent, x, y, z, 1);
        EntityType(b->ent, 1);
        EntityRadius(b->ent, 1);
        ResetEntity(b->ent); // the first sweep starts where it was placed
        bullets.push_back(std::move(b));
    }

    // One update; false once the bullet is freed, and the caller then takes it out of the list.
    bool Update() {
        if (life > 600) {
            FreeEntity(ent);
            ent = nullptr;
            --count;
            return false;
        }
        ++life;
        x = EntityX(ent, 0), y = EntityY(ent, 0), z = EntityZ(ent, 0);
        if (CountCollisions(ent) != 0) {
            life = 0;
            const float nx = CollisionNX(ent, 1), ny = CollisionNY(ent, 1), nz = CollisionNZ(ent, 1);
            const float d = vx * nx + vy * ny + vz * nz;
            vx -= 2 * d * nx, vy -= 2 * d * ny, vz -= 2 * d * nz;
        }
        vy -= GRAVITY;
        x += vx, y += vy, z += vz;
        PositionEntity(ent, x, y, z, 0);
        return true;
    }

    // Updates every bullet, taking the freed ones out of the list as it walks it.
    static void UpdateAll() {
        for (auto it = bullets.begin(); it != bullets.end();)
            it = (*it)->Update() ? std::next(it) : bullets.erase(it);
    }
};

} // namespace

int main() {
    OpenDemoWindow("bouncefield", 800, 600, 2);

    Ref<TCamera> camera = CreateCamera();
    PositionEntity(camera, 0, 10, -10, 0);
    CameraRange(camera, 0.5f, 500);
    Ref<TLight> light = CreateLight(1);
    RotateEntity(light, 90, 0, 0, 0);
    const std::string level_file = "../media/test.b3d";
    Ref<TMesh> level = RequireModel(LoadMesh(level_file), level_file, "bouncefield");
    ScaleMesh(level, 10, 10, 10);
    EntityRadius(camera, 1, 1);
    EntityType(camera, 1);
    EntityType(level, 2);
    Collisions(1, 2, 2, 2); // ellipsoids against the level's polygons, sliding

    FrameRate fps;
    while (!pf::KeyDown(27) && !pf::AppTerminate()) {
        MoveEntity(camera, static_cast<float>(pf::KeyDown(68) - pf::KeyDown(65)), 0,
                   static_cast<float>(pf::KeyDown(87) - pf::KeyDown(83)));
        TurnEntity(camera, 2.0f * (pf::KeyDown(40) - pf::KeyDown(38)),
                   2.0f * (pf::KeyDown(37) - pf::KeyDown(39)), 0, 0);
        if (pf::KeyHit(32)) {
            TFormNormal(0, 0, 0.05f, camera, nullptr); // the camera's forward axis, unit length
            TBullet::Shoot(EntityX(camera, 1), EntityY(camera, 1), EntityZ(camera, 1), TFormedX(), TFormedY(),
                           TFormedZ());
        }
        TBullet::UpdateAll();
        UpdateWorld(1);
        RenderWorld();
        const int rate = fps.Tick();
        Text(0, 0, "FPS: " + std::to_string(rate));
        Text(0, 20, "Press space to shoot a bullet");
        Text(0, 40, "No. of bullets: " + std::to_string(TBullet::count));
        pf::Flip(-1);
    }
    return 0;
}
