package org.shoal.test;

// Stands in for the host activity: every static method the game may call writes its name and
// argument to a log that the native test reads back.
public final class RecordingHost {
    private static final StringBuilder calls = new StringBuilder();

    private static synchronized void record(String call) {
        calls.append(call).append(';');
    }

    public static synchronized String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }

    public static void onSubmitScore(int totalRating) {
        record("onSubmitScore " + totalRating);
    }

    public static void onLeaderboard() {
        record("onLeaderboard");
    }

    public static void onRate() {
        record("onRate");
    }

    public static void loadFullAds() {
        record("loadFullAds");
    }

    // A host whose service fails: the exception must not come back into the game.
    public static void failing() {
        record("failing");
        throw new IllegalStateException("host service failed");
    }

    // Not static: a static lookup must not find it.
    public void instanceOnly() {
        record("instanceOnly");
    }
}
