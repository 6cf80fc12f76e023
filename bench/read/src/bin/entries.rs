//! What the start-up entries cost at load time: a priority-101 function
//! takes the time, then 1000 start-up functions without a priority run,
//! and `main` takes the time again.  Built with and without the `trace`
//! feature, and run with and without VORN_TRACE, by bench/read/run.
use std::sync::atomic::{AtomicU64, Ordering};
use std::time::Instant;

static SINK: AtomicU64 = AtomicU64::new(0);
static START: std::sync::OnceLock<Instant> = std::sync::OnceLock::new();

#[vorn::vorn(priority = 101)]
fn first() {
    START.get_or_init(Instant::now);
}

#[vorn::vorn]
fn entry0() {
    SINK.fetch_add(0, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry1() {
    SINK.fetch_add(1, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry2() {
    SINK.fetch_add(2, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry3() {
    SINK.fetch_add(3, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry4() {
    SINK.fetch_add(4, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry5() {
    SINK.fetch_add(5, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry6() {
    SINK.fetch_add(6, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry7() {
    SINK.fetch_add(7, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry8() {
    SINK.fetch_add(8, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry9() {
    SINK.fetch_add(9, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry10() {
    SINK.fetch_add(10, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry11() {
    SINK.fetch_add(11, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry12() {
    SINK.fetch_add(12, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry13() {
    SINK.fetch_add(13, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry14() {
    SINK.fetch_add(14, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry15() {
    SINK.fetch_add(15, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry16() {
    SINK.fetch_add(16, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry17() {
    SINK.fetch_add(17, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry18() {
    SINK.fetch_add(18, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry19() {
    SINK.fetch_add(19, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry20() {
    SINK.fetch_add(20, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry21() {
    SINK.fetch_add(21, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry22() {
    SINK.fetch_add(22, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry23() {
    SINK.fetch_add(23, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry24() {
    SINK.fetch_add(24, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry25() {
    SINK.fetch_add(25, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry26() {
    SINK.fetch_add(26, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry27() {
    SINK.fetch_add(27, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry28() {
    SINK.fetch_add(28, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry29() {
    SINK.fetch_add(29, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry30() {
    SINK.fetch_add(30, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry31() {
    SINK.fetch_add(31, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry32() {
    SINK.fetch_add(32, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry33() {
    SINK.fetch_add(33, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry34() {
    SINK.fetch_add(34, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry35() {
    SINK.fetch_add(35, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry36() {
    SINK.fetch_add(36, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry37() {
    SINK.fetch_add(37, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry38() {
    SINK.fetch_add(38, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry39() {
    SINK.fetch_add(39, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry40() {
    SINK.fetch_add(40, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry41() {
    SINK.fetch_add(41, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry42() {
    SINK.fetch_add(42, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry43() {
    SINK.fetch_add(43, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry44() {
    SINK.fetch_add(44, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry45() {
    SINK.fetch_add(45, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry46() {
    SINK.fetch_add(46, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry47() {
    SINK.fetch_add(47, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry48() {
    SINK.fetch_add(48, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry49() {
    SINK.fetch_add(49, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry50() {
    SINK.fetch_add(50, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry51() {
    SINK.fetch_add(51, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry52() {
    SINK.fetch_add(52, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry53() {
    SINK.fetch_add(53, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry54() {
    SINK.fetch_add(54, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry55() {
    SINK.fetch_add(55, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry56() {
    SINK.fetch_add(56, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry57() {
    SINK.fetch_add(57, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry58() {
    SINK.fetch_add(58, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry59() {
    SINK.fetch_add(59, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry60() {
    SINK.fetch_add(60, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry61() {
    SINK.fetch_add(61, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry62() {
    SINK.fetch_add(62, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry63() {
    SINK.fetch_add(63, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry64() {
    SINK.fetch_add(64, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry65() {
    SINK.fetch_add(65, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry66() {
    SINK.fetch_add(66, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry67() {
    SINK.fetch_add(67, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry68() {
    SINK.fetch_add(68, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry69() {
    SINK.fetch_add(69, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry70() {
    SINK.fetch_add(70, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry71() {
    SINK.fetch_add(71, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry72() {
    SINK.fetch_add(72, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry73() {
    SINK.fetch_add(73, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry74() {
    SINK.fetch_add(74, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry75() {
    SINK.fetch_add(75, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry76() {
    SINK.fetch_add(76, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry77() {
    SINK.fetch_add(77, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry78() {
    SINK.fetch_add(78, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry79() {
    SINK.fetch_add(79, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry80() {
    SINK.fetch_add(80, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry81() {
    SINK.fetch_add(81, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry82() {
    SINK.fetch_add(82, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry83() {
    SINK.fetch_add(83, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry84() {
    SINK.fetch_add(84, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry85() {
    SINK.fetch_add(85, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry86() {
    SINK.fetch_add(86, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry87() {
    SINK.fetch_add(87, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry88() {
    SINK.fetch_add(88, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry89() {
    SINK.fetch_add(89, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry90() {
    SINK.fetch_add(90, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry91() {
    SINK.fetch_add(91, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry92() {
    SINK.fetch_add(92, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry93() {
    SINK.fetch_add(93, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry94() {
    SINK.fetch_add(94, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry95() {
    SINK.fetch_add(95, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry96() {
    SINK.fetch_add(96, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry97() {
    SINK.fetch_add(97, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry98() {
    SINK.fetch_add(98, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry99() {
    SINK.fetch_add(99, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry100() {
    SINK.fetch_add(100, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry101() {
    SINK.fetch_add(101, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry102() {
    SINK.fetch_add(102, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry103() {
    SINK.fetch_add(103, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry104() {
    SINK.fetch_add(104, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry105() {
    SINK.fetch_add(105, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry106() {
    SINK.fetch_add(106, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry107() {
    SINK.fetch_add(107, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry108() {
    SINK.fetch_add(108, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry109() {
    SINK.fetch_add(109, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry110() {
    SINK.fetch_add(110, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry111() {
    SINK.fetch_add(111, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry112() {
    SINK.fetch_add(112, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry113() {
    SINK.fetch_add(113, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry114() {
    SINK.fetch_add(114, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry115() {
    SINK.fetch_add(115, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry116() {
    SINK.fetch_add(116, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry117() {
    SINK.fetch_add(117, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry118() {
    SINK.fetch_add(118, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry119() {
    SINK.fetch_add(119, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry120() {
    SINK.fetch_add(120, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry121() {
    SINK.fetch_add(121, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry122() {
    SINK.fetch_add(122, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry123() {
    SINK.fetch_add(123, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry124() {
    SINK.fetch_add(124, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry125() {
    SINK.fetch_add(125, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry126() {
    SINK.fetch_add(126, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry127() {
    SINK.fetch_add(127, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry128() {
    SINK.fetch_add(128, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry129() {
    SINK.fetch_add(129, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry130() {
    SINK.fetch_add(130, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry131() {
    SINK.fetch_add(131, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry132() {
    SINK.fetch_add(132, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry133() {
    SINK.fetch_add(133, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry134() {
    SINK.fetch_add(134, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry135() {
    SINK.fetch_add(135, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry136() {
    SINK.fetch_add(136, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry137() {
    SINK.fetch_add(137, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry138() {
    SINK.fetch_add(138, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry139() {
    SINK.fetch_add(139, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry140() {
    SINK.fetch_add(140, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry141() {
    SINK.fetch_add(141, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry142() {
    SINK.fetch_add(142, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry143() {
    SINK.fetch_add(143, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry144() {
    SINK.fetch_add(144, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry145() {
    SINK.fetch_add(145, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry146() {
    SINK.fetch_add(146, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry147() {
    SINK.fetch_add(147, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry148() {
    SINK.fetch_add(148, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry149() {
    SINK.fetch_add(149, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry150() {
    SINK.fetch_add(150, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry151() {
    SINK.fetch_add(151, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry152() {
    SINK.fetch_add(152, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry153() {
    SINK.fetch_add(153, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry154() {
    SINK.fetch_add(154, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry155() {
    SINK.fetch_add(155, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry156() {
    SINK.fetch_add(156, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry157() {
    SINK.fetch_add(157, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry158() {
    SINK.fetch_add(158, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry159() {
    SINK.fetch_add(159, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry160() {
    SINK.fetch_add(160, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry161() {
    SINK.fetch_add(161, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry162() {
    SINK.fetch_add(162, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry163() {
    SINK.fetch_add(163, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry164() {
    SINK.fetch_add(164, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry165() {
    SINK.fetch_add(165, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry166() {
    SINK.fetch_add(166, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry167() {
    SINK.fetch_add(167, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry168() {
    SINK.fetch_add(168, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry169() {
    SINK.fetch_add(169, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry170() {
    SINK.fetch_add(170, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry171() {
    SINK.fetch_add(171, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry172() {
    SINK.fetch_add(172, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry173() {
    SINK.fetch_add(173, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry174() {
    SINK.fetch_add(174, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry175() {
    SINK.fetch_add(175, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry176() {
    SINK.fetch_add(176, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry177() {
    SINK.fetch_add(177, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry178() {
    SINK.fetch_add(178, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry179() {
    SINK.fetch_add(179, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry180() {
    SINK.fetch_add(180, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry181() {
    SINK.fetch_add(181, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry182() {
    SINK.fetch_add(182, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry183() {
    SINK.fetch_add(183, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry184() {
    SINK.fetch_add(184, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry185() {
    SINK.fetch_add(185, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry186() {
    SINK.fetch_add(186, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry187() {
    SINK.fetch_add(187, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry188() {
    SINK.fetch_add(188, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry189() {
    SINK.fetch_add(189, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry190() {
    SINK.fetch_add(190, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry191() {
    SINK.fetch_add(191, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry192() {
    SINK.fetch_add(192, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry193() {
    SINK.fetch_add(193, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry194() {
    SINK.fetch_add(194, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry195() {
    SINK.fetch_add(195, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry196() {
    SINK.fetch_add(196, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry197() {
    SINK.fetch_add(197, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry198() {
    SINK.fetch_add(198, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry199() {
    SINK.fetch_add(199, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry200() {
    SINK.fetch_add(200, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry201() {
    SINK.fetch_add(201, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry202() {
    SINK.fetch_add(202, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry203() {
    SINK.fetch_add(203, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry204() {
    SINK.fetch_add(204, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry205() {
    SINK.fetch_add(205, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry206() {
    SINK.fetch_add(206, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry207() {
    SINK.fetch_add(207, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry208() {
    SINK.fetch_add(208, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry209() {
    SINK.fetch_add(209, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry210() {
    SINK.fetch_add(210, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry211() {
    SINK.fetch_add(211, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry212() {
    SINK.fetch_add(212, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry213() {
    SINK.fetch_add(213, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry214() {
    SINK.fetch_add(214, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry215() {
    SINK.fetch_add(215, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry216() {
    SINK.fetch_add(216, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry217() {
    SINK.fetch_add(217, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry218() {
    SINK.fetch_add(218, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry219() {
    SINK.fetch_add(219, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry220() {
    SINK.fetch_add(220, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry221() {
    SINK.fetch_add(221, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry222() {
    SINK.fetch_add(222, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry223() {
    SINK.fetch_add(223, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry224() {
    SINK.fetch_add(224, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry225() {
    SINK.fetch_add(225, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry226() {
    SINK.fetch_add(226, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry227() {
    SINK.fetch_add(227, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry228() {
    SINK.fetch_add(228, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry229() {
    SINK.fetch_add(229, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry230() {
    SINK.fetch_add(230, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry231() {
    SINK.fetch_add(231, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry232() {
    SINK.fetch_add(232, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry233() {
    SINK.fetch_add(233, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry234() {
    SINK.fetch_add(234, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry235() {
    SINK.fetch_add(235, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry236() {
    SINK.fetch_add(236, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry237() {
    SINK.fetch_add(237, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry238() {
    SINK.fetch_add(238, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry239() {
    SINK.fetch_add(239, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry240() {
    SINK.fetch_add(240, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry241() {
    SINK.fetch_add(241, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry242() {
    SINK.fetch_add(242, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry243() {
    SINK.fetch_add(243, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry244() {
    SINK.fetch_add(244, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry245() {
    SINK.fetch_add(245, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry246() {
    SINK.fetch_add(246, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry247() {
    SINK.fetch_add(247, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry248() {
    SINK.fetch_add(248, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry249() {
    SINK.fetch_add(249, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry250() {
    SINK.fetch_add(250, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry251() {
    SINK.fetch_add(251, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry252() {
    SINK.fetch_add(252, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry253() {
    SINK.fetch_add(253, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry254() {
    SINK.fetch_add(254, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry255() {
    SINK.fetch_add(255, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry256() {
    SINK.fetch_add(256, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry257() {
    SINK.fetch_add(257, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry258() {
    SINK.fetch_add(258, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry259() {
    SINK.fetch_add(259, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry260() {
    SINK.fetch_add(260, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry261() {
    SINK.fetch_add(261, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry262() {
    SINK.fetch_add(262, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry263() {
    SINK.fetch_add(263, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry264() {
    SINK.fetch_add(264, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry265() {
    SINK.fetch_add(265, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry266() {
    SINK.fetch_add(266, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry267() {
    SINK.fetch_add(267, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry268() {
    SINK.fetch_add(268, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry269() {
    SINK.fetch_add(269, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry270() {
    SINK.fetch_add(270, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry271() {
    SINK.fetch_add(271, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry272() {
    SINK.fetch_add(272, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry273() {
    SINK.fetch_add(273, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry274() {
    SINK.fetch_add(274, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry275() {
    SINK.fetch_add(275, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry276() {
    SINK.fetch_add(276, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry277() {
    SINK.fetch_add(277, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry278() {
    SINK.fetch_add(278, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry279() {
    SINK.fetch_add(279, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry280() {
    SINK.fetch_add(280, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry281() {
    SINK.fetch_add(281, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry282() {
    SINK.fetch_add(282, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry283() {
    SINK.fetch_add(283, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry284() {
    SINK.fetch_add(284, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry285() {
    SINK.fetch_add(285, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry286() {
    SINK.fetch_add(286, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry287() {
    SINK.fetch_add(287, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry288() {
    SINK.fetch_add(288, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry289() {
    SINK.fetch_add(289, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry290() {
    SINK.fetch_add(290, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry291() {
    SINK.fetch_add(291, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry292() {
    SINK.fetch_add(292, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry293() {
    SINK.fetch_add(293, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry294() {
    SINK.fetch_add(294, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry295() {
    SINK.fetch_add(295, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry296() {
    SINK.fetch_add(296, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry297() {
    SINK.fetch_add(297, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry298() {
    SINK.fetch_add(298, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry299() {
    SINK.fetch_add(299, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry300() {
    SINK.fetch_add(300, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry301() {
    SINK.fetch_add(301, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry302() {
    SINK.fetch_add(302, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry303() {
    SINK.fetch_add(303, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry304() {
    SINK.fetch_add(304, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry305() {
    SINK.fetch_add(305, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry306() {
    SINK.fetch_add(306, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry307() {
    SINK.fetch_add(307, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry308() {
    SINK.fetch_add(308, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry309() {
    SINK.fetch_add(309, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry310() {
    SINK.fetch_add(310, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry311() {
    SINK.fetch_add(311, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry312() {
    SINK.fetch_add(312, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry313() {
    SINK.fetch_add(313, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry314() {
    SINK.fetch_add(314, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry315() {
    SINK.fetch_add(315, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry316() {
    SINK.fetch_add(316, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry317() {
    SINK.fetch_add(317, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry318() {
    SINK.fetch_add(318, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry319() {
    SINK.fetch_add(319, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry320() {
    SINK.fetch_add(320, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry321() {
    SINK.fetch_add(321, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry322() {
    SINK.fetch_add(322, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry323() {
    SINK.fetch_add(323, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry324() {
    SINK.fetch_add(324, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry325() {
    SINK.fetch_add(325, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry326() {
    SINK.fetch_add(326, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry327() {
    SINK.fetch_add(327, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry328() {
    SINK.fetch_add(328, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry329() {
    SINK.fetch_add(329, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry330() {
    SINK.fetch_add(330, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry331() {
    SINK.fetch_add(331, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry332() {
    SINK.fetch_add(332, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry333() {
    SINK.fetch_add(333, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry334() {
    SINK.fetch_add(334, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry335() {
    SINK.fetch_add(335, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry336() {
    SINK.fetch_add(336, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry337() {
    SINK.fetch_add(337, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry338() {
    SINK.fetch_add(338, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry339() {
    SINK.fetch_add(339, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry340() {
    SINK.fetch_add(340, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry341() {
    SINK.fetch_add(341, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry342() {
    SINK.fetch_add(342, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry343() {
    SINK.fetch_add(343, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry344() {
    SINK.fetch_add(344, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry345() {
    SINK.fetch_add(345, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry346() {
    SINK.fetch_add(346, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry347() {
    SINK.fetch_add(347, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry348() {
    SINK.fetch_add(348, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry349() {
    SINK.fetch_add(349, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry350() {
    SINK.fetch_add(350, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry351() {
    SINK.fetch_add(351, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry352() {
    SINK.fetch_add(352, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry353() {
    SINK.fetch_add(353, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry354() {
    SINK.fetch_add(354, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry355() {
    SINK.fetch_add(355, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry356() {
    SINK.fetch_add(356, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry357() {
    SINK.fetch_add(357, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry358() {
    SINK.fetch_add(358, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry359() {
    SINK.fetch_add(359, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry360() {
    SINK.fetch_add(360, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry361() {
    SINK.fetch_add(361, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry362() {
    SINK.fetch_add(362, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry363() {
    SINK.fetch_add(363, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry364() {
    SINK.fetch_add(364, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry365() {
    SINK.fetch_add(365, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry366() {
    SINK.fetch_add(366, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry367() {
    SINK.fetch_add(367, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry368() {
    SINK.fetch_add(368, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry369() {
    SINK.fetch_add(369, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry370() {
    SINK.fetch_add(370, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry371() {
    SINK.fetch_add(371, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry372() {
    SINK.fetch_add(372, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry373() {
    SINK.fetch_add(373, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry374() {
    SINK.fetch_add(374, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry375() {
    SINK.fetch_add(375, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry376() {
    SINK.fetch_add(376, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry377() {
    SINK.fetch_add(377, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry378() {
    SINK.fetch_add(378, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry379() {
    SINK.fetch_add(379, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry380() {
    SINK.fetch_add(380, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry381() {
    SINK.fetch_add(381, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry382() {
    SINK.fetch_add(382, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry383() {
    SINK.fetch_add(383, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry384() {
    SINK.fetch_add(384, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry385() {
    SINK.fetch_add(385, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry386() {
    SINK.fetch_add(386, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry387() {
    SINK.fetch_add(387, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry388() {
    SINK.fetch_add(388, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry389() {
    SINK.fetch_add(389, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry390() {
    SINK.fetch_add(390, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry391() {
    SINK.fetch_add(391, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry392() {
    SINK.fetch_add(392, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry393() {
    SINK.fetch_add(393, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry394() {
    SINK.fetch_add(394, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry395() {
    SINK.fetch_add(395, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry396() {
    SINK.fetch_add(396, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry397() {
    SINK.fetch_add(397, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry398() {
    SINK.fetch_add(398, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry399() {
    SINK.fetch_add(399, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry400() {
    SINK.fetch_add(400, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry401() {
    SINK.fetch_add(401, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry402() {
    SINK.fetch_add(402, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry403() {
    SINK.fetch_add(403, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry404() {
    SINK.fetch_add(404, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry405() {
    SINK.fetch_add(405, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry406() {
    SINK.fetch_add(406, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry407() {
    SINK.fetch_add(407, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry408() {
    SINK.fetch_add(408, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry409() {
    SINK.fetch_add(409, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry410() {
    SINK.fetch_add(410, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry411() {
    SINK.fetch_add(411, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry412() {
    SINK.fetch_add(412, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry413() {
    SINK.fetch_add(413, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry414() {
    SINK.fetch_add(414, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry415() {
    SINK.fetch_add(415, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry416() {
    SINK.fetch_add(416, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry417() {
    SINK.fetch_add(417, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry418() {
    SINK.fetch_add(418, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry419() {
    SINK.fetch_add(419, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry420() {
    SINK.fetch_add(420, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry421() {
    SINK.fetch_add(421, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry422() {
    SINK.fetch_add(422, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry423() {
    SINK.fetch_add(423, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry424() {
    SINK.fetch_add(424, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry425() {
    SINK.fetch_add(425, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry426() {
    SINK.fetch_add(426, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry427() {
    SINK.fetch_add(427, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry428() {
    SINK.fetch_add(428, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry429() {
    SINK.fetch_add(429, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry430() {
    SINK.fetch_add(430, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry431() {
    SINK.fetch_add(431, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry432() {
    SINK.fetch_add(432, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry433() {
    SINK.fetch_add(433, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry434() {
    SINK.fetch_add(434, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry435() {
    SINK.fetch_add(435, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry436() {
    SINK.fetch_add(436, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry437() {
    SINK.fetch_add(437, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry438() {
    SINK.fetch_add(438, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry439() {
    SINK.fetch_add(439, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry440() {
    SINK.fetch_add(440, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry441() {
    SINK.fetch_add(441, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry442() {
    SINK.fetch_add(442, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry443() {
    SINK.fetch_add(443, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry444() {
    SINK.fetch_add(444, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry445() {
    SINK.fetch_add(445, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry446() {
    SINK.fetch_add(446, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry447() {
    SINK.fetch_add(447, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry448() {
    SINK.fetch_add(448, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry449() {
    SINK.fetch_add(449, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry450() {
    SINK.fetch_add(450, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry451() {
    SINK.fetch_add(451, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry452() {
    SINK.fetch_add(452, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry453() {
    SINK.fetch_add(453, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry454() {
    SINK.fetch_add(454, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry455() {
    SINK.fetch_add(455, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry456() {
    SINK.fetch_add(456, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry457() {
    SINK.fetch_add(457, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry458() {
    SINK.fetch_add(458, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry459() {
    SINK.fetch_add(459, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry460() {
    SINK.fetch_add(460, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry461() {
    SINK.fetch_add(461, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry462() {
    SINK.fetch_add(462, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry463() {
    SINK.fetch_add(463, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry464() {
    SINK.fetch_add(464, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry465() {
    SINK.fetch_add(465, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry466() {
    SINK.fetch_add(466, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry467() {
    SINK.fetch_add(467, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry468() {
    SINK.fetch_add(468, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry469() {
    SINK.fetch_add(469, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry470() {
    SINK.fetch_add(470, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry471() {
    SINK.fetch_add(471, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry472() {
    SINK.fetch_add(472, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry473() {
    SINK.fetch_add(473, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry474() {
    SINK.fetch_add(474, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry475() {
    SINK.fetch_add(475, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry476() {
    SINK.fetch_add(476, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry477() {
    SINK.fetch_add(477, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry478() {
    SINK.fetch_add(478, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry479() {
    SINK.fetch_add(479, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry480() {
    SINK.fetch_add(480, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry481() {
    SINK.fetch_add(481, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry482() {
    SINK.fetch_add(482, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry483() {
    SINK.fetch_add(483, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry484() {
    SINK.fetch_add(484, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry485() {
    SINK.fetch_add(485, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry486() {
    SINK.fetch_add(486, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry487() {
    SINK.fetch_add(487, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry488() {
    SINK.fetch_add(488, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry489() {
    SINK.fetch_add(489, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry490() {
    SINK.fetch_add(490, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry491() {
    SINK.fetch_add(491, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry492() {
    SINK.fetch_add(492, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry493() {
    SINK.fetch_add(493, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry494() {
    SINK.fetch_add(494, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry495() {
    SINK.fetch_add(495, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry496() {
    SINK.fetch_add(496, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry497() {
    SINK.fetch_add(497, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry498() {
    SINK.fetch_add(498, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry499() {
    SINK.fetch_add(499, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry500() {
    SINK.fetch_add(500, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry501() {
    SINK.fetch_add(501, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry502() {
    SINK.fetch_add(502, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry503() {
    SINK.fetch_add(503, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry504() {
    SINK.fetch_add(504, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry505() {
    SINK.fetch_add(505, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry506() {
    SINK.fetch_add(506, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry507() {
    SINK.fetch_add(507, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry508() {
    SINK.fetch_add(508, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry509() {
    SINK.fetch_add(509, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry510() {
    SINK.fetch_add(510, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry511() {
    SINK.fetch_add(511, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry512() {
    SINK.fetch_add(512, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry513() {
    SINK.fetch_add(513, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry514() {
    SINK.fetch_add(514, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry515() {
    SINK.fetch_add(515, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry516() {
    SINK.fetch_add(516, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry517() {
    SINK.fetch_add(517, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry518() {
    SINK.fetch_add(518, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry519() {
    SINK.fetch_add(519, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry520() {
    SINK.fetch_add(520, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry521() {
    SINK.fetch_add(521, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry522() {
    SINK.fetch_add(522, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry523() {
    SINK.fetch_add(523, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry524() {
    SINK.fetch_add(524, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry525() {
    SINK.fetch_add(525, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry526() {
    SINK.fetch_add(526, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry527() {
    SINK.fetch_add(527, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry528() {
    SINK.fetch_add(528, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry529() {
    SINK.fetch_add(529, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry530() {
    SINK.fetch_add(530, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry531() {
    SINK.fetch_add(531, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry532() {
    SINK.fetch_add(532, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry533() {
    SINK.fetch_add(533, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry534() {
    SINK.fetch_add(534, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry535() {
    SINK.fetch_add(535, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry536() {
    SINK.fetch_add(536, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry537() {
    SINK.fetch_add(537, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry538() {
    SINK.fetch_add(538, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry539() {
    SINK.fetch_add(539, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry540() {
    SINK.fetch_add(540, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry541() {
    SINK.fetch_add(541, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry542() {
    SINK.fetch_add(542, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry543() {
    SINK.fetch_add(543, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry544() {
    SINK.fetch_add(544, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry545() {
    SINK.fetch_add(545, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry546() {
    SINK.fetch_add(546, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry547() {
    SINK.fetch_add(547, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry548() {
    SINK.fetch_add(548, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry549() {
    SINK.fetch_add(549, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry550() {
    SINK.fetch_add(550, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry551() {
    SINK.fetch_add(551, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry552() {
    SINK.fetch_add(552, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry553() {
    SINK.fetch_add(553, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry554() {
    SINK.fetch_add(554, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry555() {
    SINK.fetch_add(555, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry556() {
    SINK.fetch_add(556, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry557() {
    SINK.fetch_add(557, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry558() {
    SINK.fetch_add(558, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry559() {
    SINK.fetch_add(559, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry560() {
    SINK.fetch_add(560, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry561() {
    SINK.fetch_add(561, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry562() {
    SINK.fetch_add(562, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry563() {
    SINK.fetch_add(563, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry564() {
    SINK.fetch_add(564, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry565() {
    SINK.fetch_add(565, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry566() {
    SINK.fetch_add(566, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry567() {
    SINK.fetch_add(567, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry568() {
    SINK.fetch_add(568, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry569() {
    SINK.fetch_add(569, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry570() {
    SINK.fetch_add(570, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry571() {
    SINK.fetch_add(571, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry572() {
    SINK.fetch_add(572, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry573() {
    SINK.fetch_add(573, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry574() {
    SINK.fetch_add(574, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry575() {
    SINK.fetch_add(575, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry576() {
    SINK.fetch_add(576, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry577() {
    SINK.fetch_add(577, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry578() {
    SINK.fetch_add(578, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry579() {
    SINK.fetch_add(579, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry580() {
    SINK.fetch_add(580, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry581() {
    SINK.fetch_add(581, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry582() {
    SINK.fetch_add(582, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry583() {
    SINK.fetch_add(583, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry584() {
    SINK.fetch_add(584, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry585() {
    SINK.fetch_add(585, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry586() {
    SINK.fetch_add(586, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry587() {
    SINK.fetch_add(587, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry588() {
    SINK.fetch_add(588, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry589() {
    SINK.fetch_add(589, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry590() {
    SINK.fetch_add(590, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry591() {
    SINK.fetch_add(591, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry592() {
    SINK.fetch_add(592, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry593() {
    SINK.fetch_add(593, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry594() {
    SINK.fetch_add(594, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry595() {
    SINK.fetch_add(595, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry596() {
    SINK.fetch_add(596, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry597() {
    SINK.fetch_add(597, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry598() {
    SINK.fetch_add(598, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry599() {
    SINK.fetch_add(599, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry600() {
    SINK.fetch_add(600, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry601() {
    SINK.fetch_add(601, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry602() {
    SINK.fetch_add(602, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry603() {
    SINK.fetch_add(603, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry604() {
    SINK.fetch_add(604, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry605() {
    SINK.fetch_add(605, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry606() {
    SINK.fetch_add(606, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry607() {
    SINK.fetch_add(607, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry608() {
    SINK.fetch_add(608, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry609() {
    SINK.fetch_add(609, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry610() {
    SINK.fetch_add(610, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry611() {
    SINK.fetch_add(611, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry612() {
    SINK.fetch_add(612, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry613() {
    SINK.fetch_add(613, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry614() {
    SINK.fetch_add(614, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry615() {
    SINK.fetch_add(615, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry616() {
    SINK.fetch_add(616, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry617() {
    SINK.fetch_add(617, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry618() {
    SINK.fetch_add(618, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry619() {
    SINK.fetch_add(619, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry620() {
    SINK.fetch_add(620, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry621() {
    SINK.fetch_add(621, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry622() {
    SINK.fetch_add(622, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry623() {
    SINK.fetch_add(623, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry624() {
    SINK.fetch_add(624, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry625() {
    SINK.fetch_add(625, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry626() {
    SINK.fetch_add(626, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry627() {
    SINK.fetch_add(627, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry628() {
    SINK.fetch_add(628, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry629() {
    SINK.fetch_add(629, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry630() {
    SINK.fetch_add(630, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry631() {
    SINK.fetch_add(631, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry632() {
    SINK.fetch_add(632, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry633() {
    SINK.fetch_add(633, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry634() {
    SINK.fetch_add(634, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry635() {
    SINK.fetch_add(635, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry636() {
    SINK.fetch_add(636, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry637() {
    SINK.fetch_add(637, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry638() {
    SINK.fetch_add(638, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry639() {
    SINK.fetch_add(639, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry640() {
    SINK.fetch_add(640, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry641() {
    SINK.fetch_add(641, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry642() {
    SINK.fetch_add(642, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry643() {
    SINK.fetch_add(643, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry644() {
    SINK.fetch_add(644, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry645() {
    SINK.fetch_add(645, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry646() {
    SINK.fetch_add(646, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry647() {
    SINK.fetch_add(647, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry648() {
    SINK.fetch_add(648, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry649() {
    SINK.fetch_add(649, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry650() {
    SINK.fetch_add(650, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry651() {
    SINK.fetch_add(651, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry652() {
    SINK.fetch_add(652, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry653() {
    SINK.fetch_add(653, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry654() {
    SINK.fetch_add(654, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry655() {
    SINK.fetch_add(655, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry656() {
    SINK.fetch_add(656, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry657() {
    SINK.fetch_add(657, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry658() {
    SINK.fetch_add(658, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry659() {
    SINK.fetch_add(659, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry660() {
    SINK.fetch_add(660, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry661() {
    SINK.fetch_add(661, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry662() {
    SINK.fetch_add(662, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry663() {
    SINK.fetch_add(663, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry664() {
    SINK.fetch_add(664, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry665() {
    SINK.fetch_add(665, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry666() {
    SINK.fetch_add(666, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry667() {
    SINK.fetch_add(667, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry668() {
    SINK.fetch_add(668, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry669() {
    SINK.fetch_add(669, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry670() {
    SINK.fetch_add(670, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry671() {
    SINK.fetch_add(671, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry672() {
    SINK.fetch_add(672, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry673() {
    SINK.fetch_add(673, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry674() {
    SINK.fetch_add(674, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry675() {
    SINK.fetch_add(675, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry676() {
    SINK.fetch_add(676, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry677() {
    SINK.fetch_add(677, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry678() {
    SINK.fetch_add(678, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry679() {
    SINK.fetch_add(679, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry680() {
    SINK.fetch_add(680, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry681() {
    SINK.fetch_add(681, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry682() {
    SINK.fetch_add(682, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry683() {
    SINK.fetch_add(683, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry684() {
    SINK.fetch_add(684, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry685() {
    SINK.fetch_add(685, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry686() {
    SINK.fetch_add(686, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry687() {
    SINK.fetch_add(687, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry688() {
    SINK.fetch_add(688, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry689() {
    SINK.fetch_add(689, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry690() {
    SINK.fetch_add(690, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry691() {
    SINK.fetch_add(691, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry692() {
    SINK.fetch_add(692, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry693() {
    SINK.fetch_add(693, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry694() {
    SINK.fetch_add(694, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry695() {
    SINK.fetch_add(695, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry696() {
    SINK.fetch_add(696, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry697() {
    SINK.fetch_add(697, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry698() {
    SINK.fetch_add(698, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry699() {
    SINK.fetch_add(699, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry700() {
    SINK.fetch_add(700, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry701() {
    SINK.fetch_add(701, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry702() {
    SINK.fetch_add(702, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry703() {
    SINK.fetch_add(703, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry704() {
    SINK.fetch_add(704, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry705() {
    SINK.fetch_add(705, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry706() {
    SINK.fetch_add(706, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry707() {
    SINK.fetch_add(707, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry708() {
    SINK.fetch_add(708, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry709() {
    SINK.fetch_add(709, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry710() {
    SINK.fetch_add(710, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry711() {
    SINK.fetch_add(711, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry712() {
    SINK.fetch_add(712, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry713() {
    SINK.fetch_add(713, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry714() {
    SINK.fetch_add(714, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry715() {
    SINK.fetch_add(715, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry716() {
    SINK.fetch_add(716, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry717() {
    SINK.fetch_add(717, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry718() {
    SINK.fetch_add(718, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry719() {
    SINK.fetch_add(719, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry720() {
    SINK.fetch_add(720, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry721() {
    SINK.fetch_add(721, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry722() {
    SINK.fetch_add(722, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry723() {
    SINK.fetch_add(723, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry724() {
    SINK.fetch_add(724, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry725() {
    SINK.fetch_add(725, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry726() {
    SINK.fetch_add(726, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry727() {
    SINK.fetch_add(727, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry728() {
    SINK.fetch_add(728, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry729() {
    SINK.fetch_add(729, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry730() {
    SINK.fetch_add(730, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry731() {
    SINK.fetch_add(731, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry732() {
    SINK.fetch_add(732, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry733() {
    SINK.fetch_add(733, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry734() {
    SINK.fetch_add(734, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry735() {
    SINK.fetch_add(735, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry736() {
    SINK.fetch_add(736, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry737() {
    SINK.fetch_add(737, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry738() {
    SINK.fetch_add(738, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry739() {
    SINK.fetch_add(739, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry740() {
    SINK.fetch_add(740, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry741() {
    SINK.fetch_add(741, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry742() {
    SINK.fetch_add(742, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry743() {
    SINK.fetch_add(743, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry744() {
    SINK.fetch_add(744, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry745() {
    SINK.fetch_add(745, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry746() {
    SINK.fetch_add(746, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry747() {
    SINK.fetch_add(747, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry748() {
    SINK.fetch_add(748, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry749() {
    SINK.fetch_add(749, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry750() {
    SINK.fetch_add(750, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry751() {
    SINK.fetch_add(751, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry752() {
    SINK.fetch_add(752, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry753() {
    SINK.fetch_add(753, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry754() {
    SINK.fetch_add(754, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry755() {
    SINK.fetch_add(755, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry756() {
    SINK.fetch_add(756, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry757() {
    SINK.fetch_add(757, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry758() {
    SINK.fetch_add(758, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry759() {
    SINK.fetch_add(759, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry760() {
    SINK.fetch_add(760, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry761() {
    SINK.fetch_add(761, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry762() {
    SINK.fetch_add(762, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry763() {
    SINK.fetch_add(763, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry764() {
    SINK.fetch_add(764, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry765() {
    SINK.fetch_add(765, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry766() {
    SINK.fetch_add(766, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry767() {
    SINK.fetch_add(767, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry768() {
    SINK.fetch_add(768, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry769() {
    SINK.fetch_add(769, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry770() {
    SINK.fetch_add(770, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry771() {
    SINK.fetch_add(771, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry772() {
    SINK.fetch_add(772, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry773() {
    SINK.fetch_add(773, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry774() {
    SINK.fetch_add(774, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry775() {
    SINK.fetch_add(775, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry776() {
    SINK.fetch_add(776, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry777() {
    SINK.fetch_add(777, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry778() {
    SINK.fetch_add(778, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry779() {
    SINK.fetch_add(779, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry780() {
    SINK.fetch_add(780, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry781() {
    SINK.fetch_add(781, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry782() {
    SINK.fetch_add(782, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry783() {
    SINK.fetch_add(783, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry784() {
    SINK.fetch_add(784, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry785() {
    SINK.fetch_add(785, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry786() {
    SINK.fetch_add(786, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry787() {
    SINK.fetch_add(787, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry788() {
    SINK.fetch_add(788, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry789() {
    SINK.fetch_add(789, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry790() {
    SINK.fetch_add(790, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry791() {
    SINK.fetch_add(791, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry792() {
    SINK.fetch_add(792, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry793() {
    SINK.fetch_add(793, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry794() {
    SINK.fetch_add(794, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry795() {
    SINK.fetch_add(795, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry796() {
    SINK.fetch_add(796, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry797() {
    SINK.fetch_add(797, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry798() {
    SINK.fetch_add(798, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry799() {
    SINK.fetch_add(799, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry800() {
    SINK.fetch_add(800, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry801() {
    SINK.fetch_add(801, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry802() {
    SINK.fetch_add(802, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry803() {
    SINK.fetch_add(803, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry804() {
    SINK.fetch_add(804, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry805() {
    SINK.fetch_add(805, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry806() {
    SINK.fetch_add(806, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry807() {
    SINK.fetch_add(807, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry808() {
    SINK.fetch_add(808, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry809() {
    SINK.fetch_add(809, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry810() {
    SINK.fetch_add(810, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry811() {
    SINK.fetch_add(811, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry812() {
    SINK.fetch_add(812, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry813() {
    SINK.fetch_add(813, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry814() {
    SINK.fetch_add(814, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry815() {
    SINK.fetch_add(815, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry816() {
    SINK.fetch_add(816, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry817() {
    SINK.fetch_add(817, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry818() {
    SINK.fetch_add(818, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry819() {
    SINK.fetch_add(819, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry820() {
    SINK.fetch_add(820, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry821() {
    SINK.fetch_add(821, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry822() {
    SINK.fetch_add(822, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry823() {
    SINK.fetch_add(823, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry824() {
    SINK.fetch_add(824, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry825() {
    SINK.fetch_add(825, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry826() {
    SINK.fetch_add(826, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry827() {
    SINK.fetch_add(827, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry828() {
    SINK.fetch_add(828, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry829() {
    SINK.fetch_add(829, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry830() {
    SINK.fetch_add(830, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry831() {
    SINK.fetch_add(831, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry832() {
    SINK.fetch_add(832, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry833() {
    SINK.fetch_add(833, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry834() {
    SINK.fetch_add(834, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry835() {
    SINK.fetch_add(835, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry836() {
    SINK.fetch_add(836, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry837() {
    SINK.fetch_add(837, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry838() {
    SINK.fetch_add(838, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry839() {
    SINK.fetch_add(839, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry840() {
    SINK.fetch_add(840, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry841() {
    SINK.fetch_add(841, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry842() {
    SINK.fetch_add(842, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry843() {
    SINK.fetch_add(843, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry844() {
    SINK.fetch_add(844, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry845() {
    SINK.fetch_add(845, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry846() {
    SINK.fetch_add(846, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry847() {
    SINK.fetch_add(847, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry848() {
    SINK.fetch_add(848, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry849() {
    SINK.fetch_add(849, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry850() {
    SINK.fetch_add(850, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry851() {
    SINK.fetch_add(851, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry852() {
    SINK.fetch_add(852, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry853() {
    SINK.fetch_add(853, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry854() {
    SINK.fetch_add(854, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry855() {
    SINK.fetch_add(855, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry856() {
    SINK.fetch_add(856, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry857() {
    SINK.fetch_add(857, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry858() {
    SINK.fetch_add(858, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry859() {
    SINK.fetch_add(859, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry860() {
    SINK.fetch_add(860, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry861() {
    SINK.fetch_add(861, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry862() {
    SINK.fetch_add(862, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry863() {
    SINK.fetch_add(863, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry864() {
    SINK.fetch_add(864, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry865() {
    SINK.fetch_add(865, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry866() {
    SINK.fetch_add(866, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry867() {
    SINK.fetch_add(867, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry868() {
    SINK.fetch_add(868, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry869() {
    SINK.fetch_add(869, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry870() {
    SINK.fetch_add(870, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry871() {
    SINK.fetch_add(871, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry872() {
    SINK.fetch_add(872, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry873() {
    SINK.fetch_add(873, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry874() {
    SINK.fetch_add(874, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry875() {
    SINK.fetch_add(875, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry876() {
    SINK.fetch_add(876, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry877() {
    SINK.fetch_add(877, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry878() {
    SINK.fetch_add(878, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry879() {
    SINK.fetch_add(879, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry880() {
    SINK.fetch_add(880, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry881() {
    SINK.fetch_add(881, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry882() {
    SINK.fetch_add(882, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry883() {
    SINK.fetch_add(883, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry884() {
    SINK.fetch_add(884, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry885() {
    SINK.fetch_add(885, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry886() {
    SINK.fetch_add(886, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry887() {
    SINK.fetch_add(887, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry888() {
    SINK.fetch_add(888, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry889() {
    SINK.fetch_add(889, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry890() {
    SINK.fetch_add(890, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry891() {
    SINK.fetch_add(891, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry892() {
    SINK.fetch_add(892, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry893() {
    SINK.fetch_add(893, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry894() {
    SINK.fetch_add(894, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry895() {
    SINK.fetch_add(895, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry896() {
    SINK.fetch_add(896, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry897() {
    SINK.fetch_add(897, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry898() {
    SINK.fetch_add(898, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry899() {
    SINK.fetch_add(899, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry900() {
    SINK.fetch_add(900, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry901() {
    SINK.fetch_add(901, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry902() {
    SINK.fetch_add(902, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry903() {
    SINK.fetch_add(903, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry904() {
    SINK.fetch_add(904, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry905() {
    SINK.fetch_add(905, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry906() {
    SINK.fetch_add(906, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry907() {
    SINK.fetch_add(907, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry908() {
    SINK.fetch_add(908, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry909() {
    SINK.fetch_add(909, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry910() {
    SINK.fetch_add(910, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry911() {
    SINK.fetch_add(911, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry912() {
    SINK.fetch_add(912, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry913() {
    SINK.fetch_add(913, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry914() {
    SINK.fetch_add(914, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry915() {
    SINK.fetch_add(915, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry916() {
    SINK.fetch_add(916, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry917() {
    SINK.fetch_add(917, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry918() {
    SINK.fetch_add(918, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry919() {
    SINK.fetch_add(919, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry920() {
    SINK.fetch_add(920, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry921() {
    SINK.fetch_add(921, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry922() {
    SINK.fetch_add(922, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry923() {
    SINK.fetch_add(923, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry924() {
    SINK.fetch_add(924, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry925() {
    SINK.fetch_add(925, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry926() {
    SINK.fetch_add(926, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry927() {
    SINK.fetch_add(927, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry928() {
    SINK.fetch_add(928, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry929() {
    SINK.fetch_add(929, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry930() {
    SINK.fetch_add(930, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry931() {
    SINK.fetch_add(931, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry932() {
    SINK.fetch_add(932, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry933() {
    SINK.fetch_add(933, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry934() {
    SINK.fetch_add(934, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry935() {
    SINK.fetch_add(935, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry936() {
    SINK.fetch_add(936, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry937() {
    SINK.fetch_add(937, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry938() {
    SINK.fetch_add(938, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry939() {
    SINK.fetch_add(939, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry940() {
    SINK.fetch_add(940, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry941() {
    SINK.fetch_add(941, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry942() {
    SINK.fetch_add(942, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry943() {
    SINK.fetch_add(943, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry944() {
    SINK.fetch_add(944, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry945() {
    SINK.fetch_add(945, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry946() {
    SINK.fetch_add(946, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry947() {
    SINK.fetch_add(947, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry948() {
    SINK.fetch_add(948, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry949() {
    SINK.fetch_add(949, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry950() {
    SINK.fetch_add(950, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry951() {
    SINK.fetch_add(951, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry952() {
    SINK.fetch_add(952, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry953() {
    SINK.fetch_add(953, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry954() {
    SINK.fetch_add(954, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry955() {
    SINK.fetch_add(955, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry956() {
    SINK.fetch_add(956, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry957() {
    SINK.fetch_add(957, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry958() {
    SINK.fetch_add(958, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry959() {
    SINK.fetch_add(959, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry960() {
    SINK.fetch_add(960, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry961() {
    SINK.fetch_add(961, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry962() {
    SINK.fetch_add(962, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry963() {
    SINK.fetch_add(963, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry964() {
    SINK.fetch_add(964, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry965() {
    SINK.fetch_add(965, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry966() {
    SINK.fetch_add(966, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry967() {
    SINK.fetch_add(967, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry968() {
    SINK.fetch_add(968, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry969() {
    SINK.fetch_add(969, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry970() {
    SINK.fetch_add(970, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry971() {
    SINK.fetch_add(971, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry972() {
    SINK.fetch_add(972, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry973() {
    SINK.fetch_add(973, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry974() {
    SINK.fetch_add(974, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry975() {
    SINK.fetch_add(975, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry976() {
    SINK.fetch_add(976, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry977() {
    SINK.fetch_add(977, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry978() {
    SINK.fetch_add(978, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry979() {
    SINK.fetch_add(979, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry980() {
    SINK.fetch_add(980, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry981() {
    SINK.fetch_add(981, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry982() {
    SINK.fetch_add(982, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry983() {
    SINK.fetch_add(983, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry984() {
    SINK.fetch_add(984, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry985() {
    SINK.fetch_add(985, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry986() {
    SINK.fetch_add(986, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry987() {
    SINK.fetch_add(987, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry988() {
    SINK.fetch_add(988, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry989() {
    SINK.fetch_add(989, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry990() {
    SINK.fetch_add(990, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry991() {
    SINK.fetch_add(991, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry992() {
    SINK.fetch_add(992, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry993() {
    SINK.fetch_add(993, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry994() {
    SINK.fetch_add(994, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry995() {
    SINK.fetch_add(995, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry996() {
    SINK.fetch_add(996, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry997() {
    SINK.fetch_add(997, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry998() {
    SINK.fetch_add(998, Ordering::Relaxed);
}

#[vorn::vorn]
fn entry999() {
    SINK.fetch_add(999, Ordering::Relaxed);
}

fn main() {
    let ns = START.get().expect("the first entry ran").elapsed().as_nanos() as f64;
    println!("{:.1} ns per entry", ns / 1000.0);
}
