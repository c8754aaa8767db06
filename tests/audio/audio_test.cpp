/*
 * Plays clips of one steady level and checks the sources by three means: isPlaying, the peak of
 * the mixed output, and the history of started sounds. Engine time moves on when Run steps it by
 * frames of 1/60 s, so a 0.5 s clip lasts 30 frames, and most checks are set just before and just
 * after such an end. SingleLevel gives the peak of one sound, the unit in which overlapping sounds
 * are counted. Some tests take away clips, objects, the audio system or the device to check that
 * sources cope.
 */
#include <gtest/gtest.h>

#include "AudioRig.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"

using namespace apex;

namespace {

// The level of one Level() clip in the mix, found by playing it alone.
float SingleLevel() {
    AudioRig r;
    auto& s = r.Source("Probe", r.Level("Hum", 1));
    s.Play();
    // Three frames get past the lag between starting a sound and hearing it in the output.
    r.Run(3);
    return r.peak();
}

}  // namespace

TEST(AudioSource, PlaysForTheClipsLengthAtItsPitch) {
    struct Case {
        float pitch;
        int frames;  // the 0.5 s clip lasts this many frames of 1/60 s
    };
    for (const Case c : {Case{1, 30}, Case{2, 15}, Case{0.5f, 60}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        AudioRig r;
        ASSERT_TRUE(r.audio->hasDevice());
        ASSERT_TRUE(r.audio->loopback());
        auto& s = r.Source("Bike", r.Level("Horn", 0.5));
        s.pitch = c.pitch;
        EXPECT_FALSE(s.isPlaying());
        s.Play();
        EXPECT_TRUE(s.isPlaying());
        // Stops one frame short of the end, and the two frames run below go one past it, which
        // leaves a frame's margin on either side.
        r.Run(c.frames - 1);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_GT(r.peak(), 0.05f) << "the sound is in the mix";
        r.Run(2);
        EXPECT_FALSE(s.isPlaying());
        // The source is over by now, but the output lags a little, so it gets a few frames to fall
        // silent.
        r.Run(3);
        EXPECT_LT(r.peak(), 0.001f);
    }
}

TEST(AudioSource, PitchVolumeAndMuteReachTheSoundAsItPlays) {
    AudioRig r;
    auto& s = r.Source("Bike", r.Level("Engine", 0.5));
    s.Play();
    r.Run(15);
    const float full = r.peak();
    // The device takes a change from the next frame on and lags its output by a few samples,
    // so each level is read three frames after the change.
    s.volume = 0.5f;
    r.Run(3);
    EXPECT_NEAR(r.peak(), full / 2, full * 0.05f);
    // Muted time still uses up the clip: 15 + 3 + 3 + 3 = 24 of its 30 frames are gone when the
    // pitch changes.
    s.mute = true;
    r.Run(3);
    EXPECT_LT(r.peak(), 0.001f);
    EXPECT_TRUE(s.isPlaying()) << "muted, not stopped";
    s.mute = false;
    r.Run(3);
    EXPECT_NEAR(r.peak(), full / 2, full * 0.05f);

    // 0.1 s of the clip is left: 6 frames at pitch 1, about half that at pitch 2.
    s.pitch = 2;
    // Six frames' worth of clip lasts three frames at pitch 2, so it is still playing after two
    // and over after five.
    r.Run(2);
    EXPECT_TRUE(s.isPlaying());
    r.Run(3);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, ALoopPlaysOnUntilItIsTurnedOff) {
    AudioRig r;
    auto& s = r.Source("Bike", r.Level("Idle", 0.5));
    s.loop = true;
    s.Play();
    r.Run(200);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_GT(r.peak(), 0.05f);
    s.loop = false;
    // One frame more than a full round of 30, so the sound must end wherever in the round the loop
    // was switched off.
    r.Run(31);
    EXPECT_FALSE(s.isPlaying()) << "the loop ends with the round it is in";
}

TEST(AudioSource, OneShotsOverlapAndAreRecorded) {
    const float single = SingleLevel();
    AudioRig r;
    AudioClip* coin = r.Level("Coin", 0.5);
    auto& s = r.Source("Shop", nullptr);
    s.volume = 0.5f;
    // The scale multiplies the source's volume: 0.5 * 2 = 1, so each coin is as loud as the probe
    // in SingleLevel and is recorded with volume 1.
    s.PlayOneShot(coin, 2);
    r.Run(5);
    s.PlayOneShot(coin, 2);
    r.Run(2);
    EXPECT_NEAR(r.peak(), 2 * single, single * 0.1f) << "the second does not cut the first";
    // This is frame 32. The first coin ended at 30 and the second, started at frame 5, lasts until
    // 35.
    r.Run(25);  // the first is over
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(r.peak(), single, single * 0.1f);
    r.Run(4);
    EXPECT_FALSE(s.isPlaying());

    // Held by reference, so the plays further down show up in it as well.
    const auto& h = r.audio->History();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].object, "Shop");
    EXPECT_EQ(h[0].clip, "Coin");
    EXPECT_TRUE(h[0].oneShot);
    EXPECT_FLOAT_EQ(h[0].volume, 1);
    EXPECT_FLOAT_EQ(h[0].pitch, 1);
    EXPECT_DOUBLE_EQ(h[0].time, 0);
    EXPECT_NEAR(h[1].time, 5 * kFrame, 1e-9);

    // Play does not cut a one-shot either, and is recorded as a Play.
    s.clip = r.Level("Music", 1);
    s.PlayOneShot(coin);
    s.Play();
    r.Run(2);
    // Without a scale both sounds play at the source's 0.5, so together they come to the level of
    // one full sound.
    EXPECT_NEAR(r.peak(), 0.5f * 2 * single, single * 0.1f);
    ASSERT_EQ(h.size(), 4u);
    // Index 2 is the coin started just before; Play is the fourth entry.
    EXPECT_FALSE(h[3].oneShot);
    EXPECT_EQ(h[3].clip, "Music");
    EXPECT_FLOAT_EQ(h[3].volume, 0.5f);
}

TEST(AudioSource, ManyOneShotsAtOnceTakeTheOldestVoice) {
    AudioRig r;
    auto& s = r.Source("Crowd", nullptr);
    // The low level keeps the sum small: forty sounds of 100 make 4000, far inside the 16-bit
    // range.
    AudioClip* cheer = r.Level("Cheer", 1, 100);
    for (int i = 0; i < 40; ++i) s.PlayOneShot(cheer);
    r.Run(2);
    EXPECT_TRUE(s.isPlaying());
    // The history counts every request, whether or not its sound is still to be heard.
    EXPECT_EQ(r.audio->History().size(), 40u);
    r.Run(60);
    EXPECT_FALSE(s.isPlaying());
}

TEST(AudioSource, NothingToPlayIsAWarningAndNoEntry) {
    for (bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "disabled" : "no clip");
        AudioRig r;
        auto& s = r.Source("Bike", disabled ? r.Level("Horn", 0.5) : nullptr);
        s.SetEnabled(!disabled);
        s.Play();
        // In the disabled case a real clip is passed, so the warning can only come from the source
        // being off. Play and PlayOneShot warn once each, which makes two.
        s.PlayOneShot(disabled ? s.clip : nullptr);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_TRUE(r.audio->History().empty());
        EXPECT_EQ(r.engine.log().Count(LogLevel::Warning), 2);
    }
}

TEST(AudioSystem, PauseHoldsEverySoundAndUnpauseGoesOn) {
    const float single = SingleLevel();
    AudioRig r;
    auto& music = r.Source("Music", r.Level("Tune", 0.5));
    auto& fx = r.Source("Fx", nullptr);
    music.Play();
    fx.PlayOneShot(r.Level("Whoosh", 0.5));
    r.Run(10);
    r.audio->SetPaused(true);
    EXPECT_TRUE(r.audio->paused());
    // Far longer than the 20 frames both sounds have left, so they would end here if their time
    // went on during the pause.
    r.Run(100);
    EXPECT_LT(r.peak(), 0.001f);
    EXPECT_TRUE(music.isPlaying()) << "held, not over";
    EXPECT_TRUE(fx.isPlaying());

    auto& late = r.Source("Late", r.Level("Beep", 0.5));
    late.Play();  // waits for the pause to end
    r.Run(2);
    EXPECT_LT(r.peak(), 0.001f);

    r.audio->SetPaused(false);
    r.Run(2);
    // The two held sounds and the late one are now heard together, each at full volume.
    EXPECT_NEAR(r.peak(), 3 * single, single * 0.15f);
    r.Run(17);  // 19 of the 20 frames left
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(fx.isPlaying());
    // That makes 2 + 17 + 2 = 21 frames since the pause ended, one more than the 20 that were
    // left. The late sound began with 30, so it has 9 to go and ends within the next 10.
    r.Run(2);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_TRUE(late.isPlaying());
    r.Run(10);
    EXPECT_FALSE(late.isPlaying());
}

TEST(AudioSource, PauseOfOneSourceOutlastsTheGlobalPause) {
    AudioRig r;
    auto& s = r.Source("Radio", r.Level("Song", 0.5));
    s.Play();
    r.Run(10);
    s.Pause();
    // A source paused by itself counts as not playing, unlike one held by the global pause.
    EXPECT_FALSE(s.isPlaying());
    r.audio->SetPaused(true);
    // Lifting the global pause must not release a source that was paused on its own.
    r.audio->SetPaused(false);
    r.Run(50);
    EXPECT_FALSE(s.isPlaying());
    s.UnPause();
    r.Run(19);
    EXPECT_TRUE(s.isPlaying());
    r.Run(2);
    EXPECT_FALSE(s.isPlaying()) << "it went on from where it was";

    s.Play();
    r.Run(10);
    s.Pause();
    s.Play();  // from the start again
    // Resuming would have ended after the 20 frames left, so a source still playing after 29 shows
    // that it started over.
    r.Run(29);
    EXPECT_TRUE(s.isPlaying());
}

TEST(AudioSource, PlayOnAwakeStartsTheClipTheFirstTimeTheSourceComesToLife) {
    AudioRig r;
    AssetRegistry assets;  // goes before the system: its clips free their buffers as they go
    assets.Add(std::make_unique<AudioClip>("Tune", 22050, std::vector<int16_t>(22050, 5000)));
    ComponentRegistry components;
    RegisterAudioComponents(components);
    SceneLoader loader(r.engine, components, assets);
    loader.LoadText(R"({"objects": [
        {"name": "Radio", "components": [{"type": "AudioSource", "fields": {
            "clip": {"asset": "Tune"}, "loop": true, "volume": 0.5, "pitch": 1.5}}]},
        {"name": "Horn", "components": [{"type": "AudioSource", "fields": {
            "clip": {"asset": "Tune"}, "playOnAwake": false}}]}]})",
                    "radio.scene.json");
    auto* radio = r.engine.Find("Radio")->GetComponent<AudioSource>();
    auto* horn = r.engine.Find("Horn")->GetComponent<AudioSource>();
    // The start comes with the first frame. Radio does not mention playOnAwake and plays, so the
    // field is on by default.
    r.Run(1);
    EXPECT_TRUE(radio->isPlaying());
    EXPECT_FALSE(horn->isPlaying());
    ASSERT_EQ(r.audio->History().size(), 1u);
    EXPECT_EQ(r.audio->History()[0].object, "Radio");
    EXPECT_FLOAT_EQ(r.audio->History()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(r.audio->History()[0].pitch, 1.5f);

    radio->SetEnabled(false);
    EXPECT_FALSE(radio->isPlaying()) << "disabling stops the source";
    radio->SetEnabled(true);
    r.Run(1);
    // The clip loops, so it would still be heard had it gone on. Enabling again does not count as
    // coming to life a second time.
    EXPECT_FALSE(radio->isPlaying());
    EXPECT_EQ(r.audio->History().size(), 1u);
}

TEST(AudioSystem, ThingsGoInAnyOrderWithoutHarm) {
    {
        SCOPED_TRACE("the clip goes while it plays");
        AudioRig r;
        auto& s = r.Source("Bike", r.Level("Horn", 1));
        s.Play();
        s.PlayOneShot(s.clip);
        r.Run(2);
        // Destroys the clip under both the source and its one-shot. The source must report the end
        // at once, before another frame runs.
        r.clips.clear();
        EXPECT_FALSE(s.isPlaying());
        r.Run(3);
        EXPECT_LT(r.peak(), 0.001f);
    }
    {
        SCOPED_TRACE("the object goes while it plays");
        AudioRig r;
        auto& bike = r.engine.CreateObject("Bike");
        auto& s = bike.AddComponent<AudioSource>();
        s.clip = r.Level("Horn", 1);
        s.Play();
        s.PlayOneShot(s.clip);
        r.Run(2);
        // The source goes with its object, so from here on the test looks only at the mix and
        // leaves the reference alone.
        r.engine.Destroy(bike);
        r.Run(3);
        EXPECT_LT(r.peak(), 0.001f);
    }
    {
        SCOPED_TRACE("the system goes before the engine and its sources");
        AudioRig r;
        auto& s = r.Source("Bike", r.Level("Horn", 1));
        s.Play();
        r.Run(2);
        r.audio.reset();
        EXPECT_EQ(r.engine.Get<AudioSystem>(), nullptr);
        EXPECT_FALSE(s.isPlaying());
        // With no system left there is nothing to measure; the test passes if playing and running
        // frames do not crash.
        s.Play();
        r.Run(2);
    }
}

TEST(AudioSystem, WithoutADeviceTheGameRunsSilentlyAndSaysSoOnce) {
    AudioRig r(/*silent=*/true);
    EXPECT_FALSE(r.audio->hasDevice());
    EXPECT_EQ(r.engine.log().Count(LogLevel::Warning), 1);
    EXPECT_TRUE(r.engine.log().Contains("no device"));

    auto& s = r.Source("Bike", r.Level("Horn", 0.5));
    s.Play();
    // The same 29 and 2 frames as with a device: the length of a sound is kept by the engine's
    // time even when nothing is mixed.
    r.Run(29);
    EXPECT_TRUE(s.isPlaying());
    r.Run(2);
    EXPECT_FALSE(s.isPlaying());

    s.pitch = 2;
    s.Play();
    s.PlayOneShot(s.clip);
    // At pitch 2 the clip and the one-shot last 15 frames. Five pass before the pause and ten
    // remain, so both still play after nine more and are over after eleven.
    r.Run(5);
    r.audio->SetPaused(true);
    r.Run(100);
    EXPECT_TRUE(s.isPlaying());
    r.audio->SetPaused(false);
    r.Run(9);
    EXPECT_TRUE(s.isPlaying());
    r.Run(2);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(r.audio->History().size(), 3u);
    // Three plays without a device have added no warning to the one given at the start.
    EXPECT_EQ(r.engine.log().Count(LogLevel::Warning), 1);
}
