#pragma once

#include <QString>

#include <cstdint>
#include <random>

namespace vialdex::bench {

// Makes valid, varied drug-like SMILES codes from real scaffolds (benzene,
// heteroaromatics, fused rings, saturated rings and chains), real
// substituents (halogens, acids and carboxylates, amines and ammonium,
// nitro, sulfonamides, stereocentres, E/Z double bonds) and linkers that
// join a second or third ring, always the same for one seed.
class MoleculeGenerator {
public:
    explicit MoleculeGenerator(std::uint64_t seed) : m_random(seed) {}

    QString next();

private:
    QString fragment(int depth);
    QString substituent(int depth);
    std::size_t pick(std::size_t count);
    bool chance(double probability);

    std::mt19937_64 m_random;
};

// The atoms written in a SMILES code: a bracket atom counts once, and Cl
// and Br once each.
int atomsWritten(const QString &smiles);

} // namespace vialdex::bench
