package com.wyrmwing;

import android.media.AudioAttributes;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.util.Log;
import java.io.File;
import java.io.IOException;
import java.util.ArrayDeque;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/**
 * The game's sound on the platform's players: effects in a {@link SoundPool}, the music on one
 * {@link MediaPlayer}. The game names its sounds by content name ("sound/click.wav"); the files lie
 * in the content pack's "hd" folder under the content root the activity gave the game. GameBridge
 * calls it on the GL thread only.
 *
 * <p>Set it before the first frame, {@code GameBridge.sound = new PlatformSound(contentRoot)}, and
 * {@link #release} it when the activity is destroyed.
 */
public final class PlatformSound implements GameBridge.Sound {
    private static final String TAG = "wyrmwing";
    private static final int STREAMS = 16;

    private final File hd;
    private final SoundPool pool;
    private final Map<String, Integer> effects = new HashMap<>();
    // The newest streams, so that stopEffects can cut them: SoundPool has no "stop all".
    private final ArrayDeque<Integer> streams = new ArrayDeque<>();
    private final Set<String> reported = new HashSet<>();
    private float effectsVolume = 1;

    private MediaPlayer music;
    private String musicName;
    private float musicVolume = 1;
    private boolean musicPaused;

    public PlatformSound(String contentRoot) {
        hd = new File(contentRoot, "hd");
        AudioAttributes game = new AudioAttributes.Builder()
                .setUsage(AudioAttributes.USAGE_GAME)
                .setContentType(AudioAttributes.CONTENT_TYPE_SONIFICATION)
                .build();
        pool = new SoundPool.Builder().setMaxStreams(STREAMS).setAudioAttributes(game).build();
    }

    @Override
    public void preloadEffect(String name) {
        effect(name);
    }

    @Override
    public void playEffect(String name) {
        // An effect that was not preloaded is still loading the first time: that one play is lost.
        Integer sound = effect(name);
        if (sound == null) return;
        int stream = pool.play(sound, effectsVolume, effectsVolume, 1, 0, 1f);
        if (stream == 0) return;
        if (streams.size() == STREAMS) streams.removeFirst();
        streams.addLast(stream);
    }

    @Override
    public void stopEffects() {
        for (int stream : streams) pool.stop(stream);
        streams.clear();
    }

    @Override
    public void playMusic(String name, boolean loop) {
        if (music != null && name.equals(musicName)) {
            if (music.isPlaying()) music.pause();
            music.seekTo(0);
        } else {
            releaseMusic();
            music = open(name);
            if (music == null) return;
            musicName = name;
        }
        music.setLooping(loop);
        music.setVolume(musicVolume, musicVolume);
        music.start();
        musicPaused = false;
    }

    @Override
    public void stopMusic(boolean release) {
        musicPaused = false;
        if (release) {
            releaseMusic();
        } else if (music != null) {
            // Paused at the start rather than stopped: a stopped player would need preparing again.
            if (music.isPlaying()) music.pause();
            music.seekTo(0);
        }
    }

    @Override
    public void pauseMusic() {
        if (music != null && music.isPlaying()) {
            music.pause();
            musicPaused = true;
        }
    }

    @Override
    public void resumeMusic() {
        if (music != null && musicPaused) music.start();
        musicPaused = false;
    }

    @Override
    public void setMusicVolume(float volume) {
        musicVolume = volume;
        if (music != null) music.setVolume(volume, volume);
    }

    @Override
    public void setEffectsVolume(float volume) {
        effectsVolume = volume;
        for (int stream : streams) pool.setVolume(stream, volume, volume);
    }

    /** Frees both players; the game is silent afterwards. */
    public void release() {
        releaseMusic();
        pool.release();
        effects.clear();
        streams.clear();
    }

    private Integer effect(String name) {
        Integer sound = effects.get(name);
        if (sound != null || reported.contains(name)) return sound;
        File file = new File(hd, name);
        if (!file.isFile()) {
            missing(name, "no such file");
            return null;
        }
        sound = pool.load(file.getPath(), 1);
        effects.put(name, sound);
        return sound;
    }

    private MediaPlayer open(String name) {
        if (reported.contains(name)) return null;
        MediaPlayer player = new MediaPlayer();
        try {
            player.setDataSource(new File(hd, name).getPath());
            player.prepare();
            return player;
        } catch (IOException | IllegalStateException e) {
            player.release();
            missing(name, e.toString());
            return null;
        }
    }

    private void releaseMusic() {
        if (music != null) music.release();
        music = null;
        musicName = null;
        musicPaused = false;
    }

    private void missing(String name, String why) {
        if (reported.add(name)) Log.w(TAG, "sound " + name + " cannot be played: " + why);
    }
}
