package org.bonbon.test;

/**
 * A host whose WatchRewardVideo answers an int, whose showRewardVideo takes an argument and
 * whose rateMe is an instance method; the other calls are as the game expects.
 */
public final class WrongSignatureHost {
    public static int WatchRewardVideo() {
        Calls.record("WrongSignatureHost.WatchRewardVideo");
        return 1;
    }

    public static void showRewardVideo(int times) {
        Calls.record("WrongSignatureHost.showRewardVideo");
    }

    public void rateMe() {
        Calls.record("WrongSignatureHost.rateMe");
    }

    public static void loadRewardedVideoAd() {
        Calls.record("WrongSignatureHost.loadRewardedVideoAd");
    }

    public static void loadIntestial() {
        Calls.record("WrongSignatureHost.loadIntestial");
    }

    public static void showIntestial() {
        Calls.record("WrongSignatureHost.showIntestial");
    }

    public static void privacy() {
        Calls.record("WrongSignatureHost.privacy");
    }

    public static void shareApp() {
        Calls.record("WrongSignatureHost.shareApp");
    }

    public static void closeApp() {
        Calls.record("WrongSignatureHost.closeApp");
    }
}
