#pragma once

// The one door into a screen's state for tests, benchmarks and the dump: a screen keeps its
// state private in one struct, `state_`, and befriends this probe; its own code never uses it.
// Over a const screen the state is read only.
template <class S> class ScreenProbe {
public:
    explicit ScreenProbe(S& screen) : screen_(screen) {}
    auto& state() const { return screen_.state_; }

private:
    S& screen_;
};

template <class S> auto& screenState(S* screen)
{
    return ScreenProbe<S>(*screen).state();
}
template <class S> auto& screenState(S& screen)
{
    return ScreenProbe<S>(screen).state();
}
