#pragma once
// Random fractions for the program's picks, seeded from the clock.
namespace platform {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual void Randomize() = 0; // seeds from the clock
    virtual double Rnd() = 0;     // uniform, 0 <= r < 1
};

class ClockSeededRandom final : public RandomSource {
  public:
    void Randomize() override;
    double Rnd() override;

  private:
    unsigned long long m_state = 0x2545F4914F6CDD1DULL;
};

} // namespace platform
