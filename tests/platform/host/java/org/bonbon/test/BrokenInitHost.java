package org.bonbon.test;

/** A host whose class initialiser throws: every lookup fails with ExceptionInInitializerError. */
public final class BrokenInitHost {
    private static final int broken = fail();

    private BrokenInitHost() {}

    private static int fail() {
        throw new IllegalStateException("host set-up failed");
    }

    public static boolean WatchRewardVideo() {
        Calls.record("BrokenInitHost.WatchRewardVideo");
        return broken == 0;
    }

    public static void closeApp() {
        Calls.record("BrokenInitHost.closeApp");
    }
}
