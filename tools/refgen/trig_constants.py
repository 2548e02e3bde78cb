#!/usr/bin/env python3
"""Prints the constant tables of src/util/Rotation.cpp.

t is formed as the widest real type forms it: the 15-digit pi, the product
with the angle and the quotient by 180 each rounded to a 64-bit significand
(round to nearest, ties to even). The tables hold that pi's significand, the
bits of 2/pi for the argument reduction, and pi/2.

Only the standard library is used: pi comes from Machin's formula in integer
arithmetic, with 128 guard bits, and every table is computed twice with
different guard widths to show that no truncated digit is in doubt.

    python3 tools/refgen/trig_constants.py
"""
PI15_NUM, PI15_DEN = 314159265358979, 10**14   # the 15-digit pi, exactly
TURN_WORDS = 48      # 32-bit words of 2/pi after the binary point
MANT_LIMBS = 10      # 32-bit limbs of the mantissa of pi/2


def arctan_inv(n, one):
    """arctan(1/n) * one, truncated (one = 2^k)."""
    total, term, k, sign = 0, one // n, 1, 1
    n2 = n * n
    while term:
        total += sign * (term // k)
        term //= n2
        k += 2
        sign = -sign
    return total


def pi_fixed(bits):
    """floor-ish(pi * 2^bits), error below 2^-(guard) after the guard is cut."""
    guard = 64
    one = 1 << (bits + guard)
    pi = 16 * arctan_inv(5, one) - 4 * arctan_inv(239, one)
    return pi >> guard


def tables(guard):
    nbits = 32 * TURN_WORDS
    k = nbits + guard
    pi = pi_fixed(k)                      # pi * 2^k
    # 2/pi * 2^nbits
    c = (2 << nbits << k) // pi
    words = [(c >> (32 * (TURN_WORDS - 1 - j))) & 0xFFFFFFFF for j in range(TURN_WORDS)]
    mbits = 32 * MANT_LIMBS
    half_pi = pi_fixed(mbits - 1 + guard) >> (guard + 1)   # pi/2 * 2^(mbits-1)
    limbs = [(half_pi >> (32 * i)) & 0xFFFFFFFF for i in range(MANT_LIMBS)]
    return words, limbs


def main():
    a, b = tables(128), tables(192)
    assert a == b, "guard bits too few"
    words, limbs = a
    assert words[0] >> 31 == 1, "2/pi lies in [1/2, 1)"
    assert limbs[-1] >> 31 == 1, "pi/2 mantissa is normalised"

    def rows(xs):
        out = []
        for i in range(0, len(xs), 6):
            out.append("    " + ", ".join("0x%08X" % x for x in xs[i:i + 6]) + ",")
        return "\n".join(out)

    # 3.14159265358979 to 64 bits: pi15 * 2^62 rounded to nearest, ties to even
    q, r = divmod(PI15_NUM << 62, PI15_DEN)
    if 2 * r > PI15_DEN or (2 * r == PI15_DEN and q & 1):
        q += 1
    assert 1 << 63 <= q < 1 << 64
    print("// 3.14159265358979 rounded to a 64-bit significand: kPi15 * 2^-62.")
    print("constexpr std::uint64_t kPi15 = 0x%016X;" % q)
    print("// 2/pi: the bits after the binary point, first word first.")
    print("constexpr std::uint32_t kTwoOverPi[%d] = {\n%s\n};" % (TURN_WORDS, rows(words)))
    print("// pi/2 = kHalfPi * 2^-%d, least significant limb first." % (32 * MANT_LIMBS - 1))
    print("constexpr std::uint32_t kHalfPi[%d] = {\n%s\n};" % (MANT_LIMBS, rows(limbs)))


if __name__ == "__main__":
    main()
