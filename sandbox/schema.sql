-- The sandbox's state: one domain model that every service reads and
-- changes. Created on first start in the data folder.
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
-- Car dealers: their authorisation code for registering as a dealer account
-- and the full-process flag.
CREATE TABLE IF NOT EXISTS dealers (
  nsrsbh   TEXT PRIMARY KEY,
  nsrmc    TEXT NOT NULL,
  djxh     TEXT NOT NULL,
  sqm      TEXT NOT NULL,
  qlcbz    TEXT NOT NULL DEFAULT 'N',
  province TEXT NOT NULL,
  dz       TEXT NOT NULL,
  lxdh     TEXT NOT NULL,
  yzbm     TEXT NOT NULL DEFAULT ''
);
-- Enterprises registered with the tax authority that buy vehicles.
CREATE TABLE IF NOT EXISTS enterprises (
  nsrsbh  TEXT PRIMARY KEY,
  nsrmc   TEXT NOT NULL,
  djxh    TEXT NOT NULL,
  lxdh    TEXT NOT NULL,
  dz      TEXT NOT NULL,
  yzbm    TEXT NOT NULL,
  hydm    TEXT NOT NULL,
  djzclx  TEXT NOT NULL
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
-- Natural persons registered with the tax authority; their taxpayer number
-- is their ID number.
CREATE TABLE IF NOT EXISTS persons (
  sfzjhm  TEXT PRIMARY KEY,
  sfzjlx  TEXT NOT NULL,
  xm      TEXT NOT NULL,
  lxdh    TEXT NOT NULL DEFAULT '',
  dz      TEXT NOT NULL DEFAULT '',
  djxh    TEXT NOT NULL UNIQUE,
  gj_dm   TEXT NOT NULL DEFAULT '156',
  csrq    TEXT NOT NULL DEFAULT '',
  xb      TEXT NOT NULL DEFAULT '',
  yzbm    TEXT NOT NULL DEFAULT ''
);
-- Vehicles by identification code, with the data of their conformity
-- certificate. cdsx: 1 domestic, 2 imported; xnyqclx: new-energy type or
-- empty; mszg: the statutory exemption condition the vehicle qualifies for.
CREATE TABLE IF NOT EXISTS vehicles (
  clsbdm     TEXT PRIMARY KEY CHECK (length(clsbdm) = 17),
  hgzbh      TEXT NOT NULL,
  clxlh      TEXT NOT NULL,
  clpp       TEXT NOT NULL,
  clxh       TEXT NOT NULL,
  cllb       TEXT NOT NULL,
  cllx       TEXT NOT NULL,
  clzzqymc   TEXT NOT NULL,
  fdjh       TEXT NOT NULL,
  rlzl       TEXT NOT NULL,
  pl         TEXT NOT NULL,
  cldw       TEXT NOT NULL,
  zws        TEXT NOT NULL,
  zypz       TEXT NOT NULL,
  ccrq       TEXT NOT NULL,
  cdsx       TEXT NOT NULL,
  xnyqclx    TEXT NOT NULL DEFAULT '',
  passenger  TEXT NOT NULL DEFAULT 'N',
  mszg       TEXT NOT NULL DEFAULT '',
  zdjsjg     TEXT NOT NULL
);
-- Exemption records (减免备案): Y confirmed, ING under review, N refused.
CREATE TABLE IF NOT EXISTS exemptions (
  clsbdm  TEXT PRIMARY KEY REFERENCES vehicles(clsbdm),
  mjstj   TEXT NOT NULL,
  status  TEXT NOT NULL CHECK (status IN ('Y', 'ING', 'N'))
);
-- The last calculation per vehicle and filer; a filing must match it.
CREATE TABLE IF NOT EXISTS calculations (
  clsbdm   TEXT NOT NULL,
  filer    TEXT NOT NULL,
  buyer    TEXT NOT NULL,
  jsjg     TEXT NOT NULL,
  ynse     TEXT NOT NULL,
  msjse    TEXT NOT NULL,
  ybtse    TEXT NOT NULL,
  znj      TEXT NOT NULL,
  yjjhj    TEXT NOT NULL,
  deadline TEXT NOT NULL,
  jsrq     TEXT NOT NULL,
  PRIMARY KEY (clsbdm, filer)
);
-- Declarations. kind: 0100 new car, 0202 exempt, 0203 refund. fpdm, fphm:
-- the invoice (one vehicle per invoice; empty for imports). document: the
-- filed clgzssb group as the server keeps it (sent back by CG05).
CREATE TABLE IF NOT EXISTS declarations (
  id        INTEGER PRIMARY KEY AUTOINCREMENT,
  clsbdm    TEXT NOT NULL REFERENCES vehicles(clsbdm),
  kind      TEXT NOT NULL,
  status    TEXT NOT NULL CHECK (status IN ('filed', 'voided')),
  filer     TEXT NOT NULL,
  buyer     TEXT NOT NULL,
  buyer_djxh TEXT NOT NULL,
  buyer_nsrmc TEXT NOT NULL,
  gzdsx     TEXT NOT NULL,
  sbrq      TEXT NOT NULL,
  jsjg      TEXT NOT NULL,
  ynse      TEXT NOT NULL,
  msjse     TEXT NOT NULL,
  ybtse     TEXT NOT NULL,
  znj       TEXT NOT NULL,
  yjjhj     TEXT NOT NULL,
  deadline  TEXT NOT NULL,
  zsjgdm    TEXT NOT NULL,
  fpdm      TEXT NOT NULL DEFAULT '',
  fphm      TEXT NOT NULL DEFAULT '',
  document  TEXT NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS one_filed_declaration
  ON declarations(clsbdm, kind) WHERE status = 'filed';
CREATE INDEX IF NOT EXISTS declaration_invoice ON declarations(fphm, fpdm);
-- Tax due from a filed declaration. ybtse: the tax; the late fee on it runs
-- from the deadline until the day it is paid. kkse: what the payment took
-- (tax and late fee znj), until then the amount of the filing day. sphm: the
-- ticket of a pending payment; status unpaid, paid or voided (the
-- declaration was voided). refunded_on: the day a refund of the paid tax
-- was filed; the payment is refunded once.
CREATE TABLE IF NOT EXISTS tax_due (
  id             INTEGER PRIMARY KEY AUTOINCREMENT,
  declaration_id INTEGER NOT NULL UNIQUE REFERENCES declarations(id),
  nsrsbh         TEXT NOT NULL,
  djxh           TEXT NOT NULL,
  nsrmc          TEXT NOT NULL,
  clsbdm         TEXT NOT NULL,
  filer          TEXT NOT NULL,
  ybtse          TEXT NOT NULL,
  kkse           TEXT NOT NULL,
  znj            TEXT NOT NULL DEFAULT '0.00',
  deadline       TEXT NOT NULL,
  sssq           TEXT NOT NULL,
  zsjgdm         TEXT NOT NULL,
  sphm           TEXT NOT NULL DEFAULT '',
  sqjkrq         TEXT NOT NULL DEFAULT '',
  status         TEXT NOT NULL CHECK (status IN ('unpaid', 'paid', 'voided')),
  paid_on        TEXT NOT NULL DEFAULT '',
  dzsphm         TEXT NOT NULL DEFAULT '',
  refunded_on    TEXT NOT NULL DEFAULT ''
);
-- Payment tickets: a QR payment waits (pending) until the scan pays it, on
-- the day it was issued. amount: tax and late fee of that day.
CREATE TABLE IF NOT EXISTS payments (
  dzsphm     TEXT PRIMARY KEY,
  tax_due_id INTEGER NOT NULL REFERENCES tax_due(id),
  way        TEXT NOT NULL CHECK (way IN ('qr', 'deduction')),
  status     TEXT NOT NULL CHECK (status IN ('pending', 'paid', 'voided')),
  created_on TEXT NOT NULL,
  paid_on    TEXT NOT NULL DEFAULT '',
  amount     TEXT NOT NULL
);
-- The payment page of each QR ticket, found by a random key: the ticket
-- numbers run in order and could be counted through.
CREATE TABLE IF NOT EXISTS payment_pages (
  page_key TEXT PRIMARY KEY,
  dzsphm   TEXT NOT NULL UNIQUE REFERENCES payments(dzsphm)
);
-- Tax-payment certificates by number.
CREATE TABLE IF NOT EXISTS certificates (
  wszmhm     TEXT PRIMARY KEY,
  tax_due_id INTEGER NOT NULL REFERENCES tax_due(id),
  clsbdm     TEXT NOT NULL,
  status     TEXT NOT NULL CHECK (status IN ('issued', 'voided')),
  ffrq       TEXT NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS one_issued_certificate
  ON certificates(clsbdm) WHERE status = 'issued';
-- Server sessions; a restart forgets them, as a real server would.
CREATE TABLE IF NOT EXISTS sessions (
  session_id   TEXT PRIMARY KEY,
  nsrsbh       TEXT NOT NULL,
  created_at   INTEGER NOT NULL,
  last_used_at INTEGER NOT NULL
);
