// The game's start scene, run headless as a player would use it: it draws a real picture, its
// buttons page screens and open popups, and the back key walks back and finally quits.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SampleScene.h"
#include "TempPath.h"
#include "orvane/core/PopupManager.h"
#include "orvane/core/ScreenManager.h"
#include "orvane/engine/App.h"
#include "orvane/engine/Backend.h"
#include "orvane/engine/Engine.h"

namespace Orvane::Shardfit {
namespace {

Object* FindByName(Object& o, const std::string& name) {
    if (o.Name() == name) return &o;
    for (Object* c : o.Children())
        if (Object* f = FindByName(*c, name)) return f;
    return nullptr;
}

class Showcase : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSampleScene();
        EngineOptions o;
        o.headless = true;
        o.dataDir = folder_.Path();
        o.width = 540;
        o.height = 960;
        engine_ = std::make_unique<Engine>(o);
        ASSERT_TRUE(engine_->LoadScene("sample"));
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(engine_->Step());
    }
    Object& Named(const std::string& name) {
        for (Object* r : engine_->GetScene().Roots())
            if (Object* f = FindByName(*r, name)) return *f;
        ADD_FAILURE() << "no object " << name;
        return *engine_->GetScene().Roots().front();
    }
    void Tap(Object& o) {
        Vector2 c = o.Transform().WorldRect().center();
        engine_->PointerDown(c);
        engine_->PointerUp(c);
        Frames(40);  // the transition or the popup's zoom has finished
    }
    std::string Screen() const { return ScreenManager::Instance()->CurrentScreenId(); }

    TestSupport::TempFolder folder_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(Showcase, TheFirstFrameIsAPictureNotABlankScreen) {
    std::vector<std::uint32_t> px;
    ASSERT_TRUE(RenderToPixels(engine_->LastDrawList(), 540, 960, px));
    std::set<std::uint32_t> colours(px.begin(), px.end());
    // Text, the textured board and its grid make many colours; a blank or flat frame has a handful.
    EXPECT_GT(colours.size(), 500u);
    EXPECT_EQ(Screen(), "main");
}

TEST_F(Showcase, ButtonsPageScreensAndOpenPopupsAndTheBackKeyWalksBackThenQuits) {
    Tap(Named("list_button"));
    EXPECT_EQ(Screen(), "list");

    engine_->PressBackKey();
    Frames(40);
    EXPECT_EQ(Screen(), "main");

    Tap(Named("popup_button"));
    ASSERT_EQ(PopupManager::Instance()->ActivePopups().size(), 1u);
    engine_->PressBackKey();  // closes the popup, does not quit
    Frames(40);
    EXPECT_TRUE(PopupManager::Instance()->ActivePopups().empty());
    EXPECT_FALSE(App::QuitRequested());

    engine_->PressBackKey();  // on the home screen with nothing open: quit
    EXPECT_FALSE(engine_->Step());
    EXPECT_EQ(App::ExitCode(), 0);
}

}  // namespace
}  // namespace Orvane::Shardfit
