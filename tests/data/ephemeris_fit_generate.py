import numpy as np
rng = np.random.default_rng(20)
M0, P, Q = 2455000.31250, 0.83456710, 1.5e-9
E = np.sort(rng.choice(np.arange(-400, 3200), 50, replace=False).astype(float))
sec = rng.random(50) < 0.3
E[sec] += 0.5
sig = np.round(rng.uniform(0.0002, 0.004, 50), 4)
sig[rng.choice(50, 5, replace=False)] = 0.0
eff = np.where(sig > 0, sig, sig.max())
T = M0 + P*E + Q*E*E + rng.normal(0, 1, 50)*eff
T = np.round(T, 5)
print("// epoch, HJD, sigma (0: not stated)")
for e, t, s in zip(E, T, sig):
    print(f"    {{{e:.1f}, {t:.5f}, {s:.4f}}},")
y = T - 2455000.0
for deg in (1, 2):
    # Points without a stated error take the scatter of their own residuals.
    s_u = sig.max()
    for _ in range(200):
        w = 1/np.where(sig > 0, sig, s_u)
        r = y - np.polyval(np.polyfit(E, y, deg, w=w), E)
        nxt = np.sqrt(np.mean(r[sig == 0]**2))
        if abs(nxt - s_u) <= 1e-12 * s_u:
            break
        s_u = nxt
    w = 1/np.where(sig > 0, sig, s_u)
    c, cov = np.polyfit(E, y, deg, w=w, cov='unscaled')
    r = y - np.polyval(c, E)
    chi2 = np.sum((r*w)**2) / (len(E) - deg - 1)
    cov = cov * max(1.0, chi2)  # errors only ever enlarged by the scatter
    err = np.sqrt(np.diag(cov))[::-1]
    rms = np.sqrt(np.mean(r*r))
    cr = c[::-1]
    print("deg", deg, "M0-2455000 = %.10f +- %.10e" % (cr[0], err[0]), "P = %.12f +- %.10e" % (cr[1], err[1]),
          ("Q = %.10e +- %.10e" % (cr[2], err[2])) if deg == 2 else "", "rms = %.10e" % rms,
          "chi2/dof = %.10f" % chi2, "scatter sigma = %.10e" % s_u)
    # Centred: the whole epoch within the data where sigma(T) is smallest.
    cands = np.arange(np.ceil(E.min()), np.floor(E.max()) + 1)
    G = np.vander(cands, deg + 1)
    e0 = cands[np.argmin(np.einsum('ij,jk,ik->i', G, cov, G))]
    powers = np.arange(deg, -1, -1)
    srow = np.vander([e0], deg + 1)[0]
    drow = np.array([pw * e0**(pw - 1) if pw > 0 else 0.0 for pw in powers])
    print("  centred E0 = %d M0-2455000 = %.10f +- %.10e P = %.12f +- %.10e" %
          (e0, np.polyval(c, e0), np.sqrt(srow @ cov @ srow), np.polyval(np.polyder(c), e0), np.sqrt(drow @ cov @ drow)))
