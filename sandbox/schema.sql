-- The sandbox's state. Created on first start in the data folder.
CREATE TABLE IF NOT EXISTS meta (
  key   TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
-- Tax service halls; province is the two-digit administrative code.
CREATE TABLE IF NOT EXISTS halls (
  swjgdm   TEXT PRIMARY KEY,
  swjgmc   TEXT NOT NULL,
  dz       TEXT NOT NULL,
  sjrydm   TEXT NOT NULL,
  sjrymc   TEXT NOT NULL,
  lxdh     TEXT NOT NULL,
  province TEXT NOT NULL
);
-- Car dealers and their authorisation codes for filing on the buyer's behalf.
CREATE TABLE IF NOT EXISTS dealers (
  nsrsbh   TEXT PRIMARY KEY,
  nsrmc    TEXT NOT NULL,
  djxh     TEXT NOT NULL,
  sqm      TEXT NOT NULL,
  qlcbz    TEXT NOT NULL DEFAULT 'N',
  province TEXT NOT NULL,
  dz       TEXT NOT NULL,
  lxdh     TEXT NOT NULL
);
-- Filing agents working for a dealer.
CREATE TABLE IF NOT EXISTS agents (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  dealer_nsrsbh TEXT NOT NULL REFERENCES dealers(nsrsbh),
  dlrmc         TEXT NOT NULL,
  sfzjhm        TEXT NOT NULL,
  dlrdz         TEXT NOT NULL,
  lxdh          TEXT NOT NULL,
  mrdl          TEXT NOT NULL DEFAULT 'N'
);
-- Natural persons registered with the tax authority.
CREATE TABLE IF NOT EXISTS persons (
  sfzjhm  TEXT PRIMARY KEY,
  sfzjlx  TEXT NOT NULL,
  xm      TEXT NOT NULL,
  lxdh    TEXT NOT NULL,
  dz      TEXT NOT NULL,
  djxh    TEXT NOT NULL
);
-- Vehicles by identification code, with the data of their conformity certificate.
CREATE TABLE IF NOT EXISTS vehicles (
  clsbdm    TEXT PRIMARY KEY CHECK (length(clsbdm) = 17),
  hgzbh     TEXT NOT NULL,
  clpp      TEXT NOT NULL,
  clxh      TEXT NOT NULL,
  cllx      TEXT NOT NULL,
  clzzqymc  TEXT NOT NULL,
  fdjh      TEXT NOT NULL,
  rlzl      TEXT NOT NULL,
  pl        TEXT NOT NULL,
  gl        TEXT NOT NULL,
  edzk      TEXT NOT NULL,
  ccrq      TEXT NOT NULL,
  xnybz     TEXT NOT NULL DEFAULT 'N',
  zdjg      TEXT NOT NULL
);
-- Server sessions; a restart forgets them, as a real server would.
CREATE TABLE IF NOT EXISTS sessions (
  session_id   TEXT PRIMARY KEY,
  nsrsbh       TEXT NOT NULL,
  created_at   INTEGER NOT NULL,
  last_used_at INTEGER NOT NULL
);
