#pragma once

#include <cstdint>
#include <vector>

namespace mivo::demo {

/// A small seeded generator (splitmix64) with its own distributions, so the same seed gives the same
/// numbers with every compiler and standard library.
class TDemoRandom {
  public:
    explicit TDemoRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1) with 53 random bits.
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Uniform(double low, double high) { return low + (high - low) * Uniform(); }
    /// Uniform integer in [low, high].
    int Between(int low, int high) {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<int>(Next() % span);
    }
    bool Chance(double probability) { return Uniform() < probability; }
    /// Roughly bell-shaped in [-1, 1] (mean of three uniforms), without transcendental functions.
    double Bell() { return (Uniform() + Uniform() + Uniform()) / 1.5 - 1.0; }
    /// Index picked with the given non-negative weights; -1 when all weights are 0.
    int Pick(const std::vector<double>& weights) {
        double total = 0;
        for (double w : weights)
            total += w;
        if (total <= 0)
            return -1;
        double r = Uniform() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i])
                return static_cast<int>(i);
            r -= weights[i];
        }
        for (std::size_t i = weights.size(); i-- > 0;)
            if (weights[i] > 0)
                return static_cast<int>(i);
        return -1;
    }
    /// A generator for a sub-task, so adding draws in one part leaves the others unchanged.
    TDemoRandom Fork(std::uint64_t salt) { return TDemoRandom(Next() ^ (salt * 0xD1B54A32D192ED03ull)); }

  private:
    std::uint64_t state_;
};

}  // namespace mivo::demo
